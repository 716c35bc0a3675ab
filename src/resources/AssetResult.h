#pragma once

namespace resources {

// The outcome of a bundle load: 0 while it runs.
enum class AssetResult : int {
    Loading = 0,
    SUCCESS = 1,
    FAILED = 2,
};

} // namespace resources
