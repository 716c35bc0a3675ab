/*
 * Views the asset's own bytes without copying, so the text dies with it.
 */
#include "platform/bundle/TextFile.h"

namespace bundle {

std::string_view TextFile::text() const {
    std::string_view view(bytes_);
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    return view;
}

} // namespace bundle
