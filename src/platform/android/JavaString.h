#pragma once
#include <jni.h>

#include <string>
#include <string_view>

namespace android {

// Text between C++ (UTF-8) and Java (UTF-16). JNI's own "UTF" functions speak modified UTF-8,
// which cuts texts at zero bytes and garbles characters outside the basic plane, so the
// conversion is done here in full.
class JavaString {
public:
    // A new local Java string; bytes that are not valid UTF-8 become U+FFFD.
    static jstring toJava(JNIEnv* env, std::string_view utf8);
    // The UTF-8 text of a Java string; null reads as the empty text.
    static std::string fromJava(JNIEnv* env, jstring text);

    static std::u16string utf8ToUtf16(std::string_view utf8);
    // Unpaired surrogates become U+FFFD.
    static std::string utf16ToUtf8(std::u16string_view utf16);
};

} // namespace android
