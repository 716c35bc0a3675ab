#pragma once
#include <string>

// The Java side of the native bridge on a desktop: a Java VM started in this process with the
// project's jar, and the desktop activity in the engine player's "currentActivity".
class DesktopJava {
public:
    // `jvm`: a libjvm.so or a Java home; "none" starts nothing; empty looks for one. Returns whether
    // the activity runs. Without it, one warning says that bridge calls will fail.
    static bool start(const std::string& jvm);
    // The same, at the first bridge call (a run that never calls the bridge never loads Java).
    static void startOnFirstUse(const std::string& jvm);
};
