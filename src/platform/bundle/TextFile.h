#pragma once
#include <string>
#include <string_view>

#include "platform/bundle/Asset.h"

namespace bundle {

// Bytes of a file as they were packed (a script, a table, any data); text is the same bytes read
// as UTF-8 without a leading byte-order mark.
class TextFile final : public Asset {
public:
    TextFile(std::string name, std::string bundleName, std::string bytes)
        : Asset(std::move(name), AssetKind::Text, std::move(bundleName)), bytes_(std::move(bytes)) {}
    std::string typeName() const override { return "TextFile"; }

    const std::string& bytes() const { return bytes_; }
    std::string_view text() const;

private:
    std::string bytes_;
};

} // namespace bundle
