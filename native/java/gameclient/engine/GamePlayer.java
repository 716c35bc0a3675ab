package gameclient.engine;

/**
 * The engine's player class on the Java side. The game's activity puts itself into
 * {@link #currentActivity} when it starts; the native side reads that field for every call it makes
 * into Java. {@link #SendMessage} hands a message to a named scene object; the engine delivers it on
 * its main thread.
 */
public final class GamePlayer {
    /** The running activity, or null while none runs. Written by the activity, read by native code. */
    public static volatile Object currentActivity;

    private GamePlayer() {}

    /**
     * Queues a message for the components of the active scene object named objectName; safe from any
     * thread. The engine calls their method methodName with text on its main thread, at the start
     * of its next frame. Registered by the native side when its engine runs.
     */
    public static native void SendMessage(String objectName, String methodName, String text);
}
