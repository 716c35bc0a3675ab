#pragma once
#include <memory>
#include <string>

#include "platform/bundle/Asset.h"

namespace bundle {

// A TrueType or OpenType font file, kept as its bytes for whoever rasterises text (the front end),
// with the family name its name table gives (the asset's name without extension when it has none).
class Font final : public Asset {
public:
    // Checks the font's header and table directory; throws std::runtime_error naming the asset
    // when the bytes are not a font file or its tables lie outside the file.
    static std::shared_ptr<Font> decode(std::string name, std::string bundleName, std::string bytes);

    std::string typeName() const override { return "Font"; }
    const std::string& familyName() const { return familyName_; }
    const std::string& data() const { return data_; }

    Font(std::string name, std::string bundleName, std::string familyName, std::string data)
        : Asset(std::move(name), AssetKind::Font, std::move(bundleName)),
          familyName_(std::move(familyName)),
          data_(std::move(data)) {}

private:
    std::string familyName_;
    std::string data_;
};

} // namespace bundle
