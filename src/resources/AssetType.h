#pragma once

namespace resources {

// The kind of a load; the scheduler starts queued loads of a higher kind first.
enum class AssetType : int {
    Default = 1,
    UI = 2,
};

} // namespace resources
