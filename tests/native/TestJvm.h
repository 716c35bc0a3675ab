#pragma once

namespace testsupport {

// Starts this process's Java VM over the project's jar (once; later calls find it running) and
// launches a fresh desktop activity that sees "com.example.installed" and "com.example.other" as
// installed. Returns false when no VM can be started.
bool launchTestActivity();

} // namespace testsupport

namespace native {

} // namespace native
