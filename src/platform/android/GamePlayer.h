#pragma once
#include <string>

#include "platform/android/JavaObject.h"

namespace android {

// The engine's player class on the Java side. The game's activity keeps itself in its static
// field "currentActivity"; Java code sends messages to scene objects through its native method
// SendMessage(objectName, methodName, text).
class GamePlayer {
public:
    static constexpr const char* className = "gameclient/engine/GamePlayer";
    static constexpr const char* activityField = "currentActivity";

    // The current activity, looked up anew on every call; starts the VM that waits for its first
    // use (JavaVm::startOnFirstUse). Raises JavaError("no current activity") when no VM runs, the
    // player class is missing or its field is null.
    static JavaObject currentActivity();

    // Connects the player's native SendMessage to MessageRoute::deliver. Harmless to repeat; a VM
    // without the player class is logged and left alone.
    static void registerNatives();
};

} // namespace android
