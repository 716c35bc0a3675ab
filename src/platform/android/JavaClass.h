#pragma once
#include <jni.h>

#include <string>

#include "platform/android/JavaObject.h"

namespace android {

// A Java class found by its binary name ("gameclient/engine/GamePlayer"): its public static
// fields and its static methods of one string argument.
class JavaClass {
public:
    // Raises JavaError when no VM runs or the class cannot be found.
    explicit JavaClass(const std::string& name);

    const std::string& name() const { return name_; }
    jclass get() const { return static_cast<jclass>(class_.get()); }

    // The value of a public static field of any object type; an empty handle when it is null.
    JavaObject staticField(const std::string& field) const;
    void callStatic(const std::string& method, const std::string& argument) const;
    std::string callStaticString(const std::string& method, const std::string& argument) const;

private:
    std::string name_;
    JavaObject class_;
};

} // namespace android
