#pragma once

namespace resources {

// Where a load reads from; the values are fixed.
enum class AssetPathType : int {
    Type_StreamingAssets = 0,
    Type_StreamingAssetsBundle = 1,
    Type_Local = 2,
    Type_LocalBundle = 3,
    Type_Server = 4,
    Type_RunAssets = 5,  // the persistent copy of a bundle when it exists there, else the built-in one
    Type_LocalNoWWW = 6,
};

} // namespace resources
