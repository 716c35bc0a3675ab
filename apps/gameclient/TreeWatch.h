#pragma once
#include <map>
#include <string>
#include <vector>

// The changes to the files of a folder tree, from the kernel (inotify): every folder of the tree
// is watched, folders made later join as they appear, and the changes are read without blocking
// (once a frame), so watching costs no processor time between saves. Hidden files and folders
// (an editor's swap files, ".git") are not watched.
class TreeWatch {
public:
    // Throws std::runtime_error when the tree cannot be watched.
    explicit TreeWatch(const std::string& root);
    ~TreeWatch();
    TreeWatch(const TreeWatch&) = delete;
    TreeWatch& operator=(const TreeWatch&) = delete;

    // The paths under the root that were written, made, moved or removed since the last call,
    // in the order the kernel reported them, each once.
    std::vector<std::string> changes();

private:
    void watchTree(const std::string& folder);

    std::string root_;
    int fd_ = -1;
    std::map<int, std::string> folders_; // watch descriptor -> folder under the root ("" for the root)
};
