package gameclient.desktop;

import gameclient.engine.GamePlayer;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The desktop stand-in for the game's Android activity: it offers the two entry methods that the
 * native bridge sends its envelopes to, answers "IsAppInstalled" from the list of applications it
 * was launched with, and has a few methods of its own for checking what reached it.
 *
 * Every method that scripts can name takes one String; those that answer return a String.
 */
public final class DesktopActivity {
    /** The object that the native bridge's messages are addressed to. */
    static final String BRIDGE_OBJECT = "ExternalInterface";
    static final String BRIDGE_METHOD = "OnSdkMessage";

    private final Set<String> installedApps;
    private String lastMethod = "";
    private String lastParam = "";
    private String nextAnswer;

    private DesktopActivity(Set<String> installedApps) {
        this.installedApps = installedApps;
    }

    // ---- lifetime ----

    /** Starts an activity that sees the comma-separated application ids as installed. */
    public static void launch(String installedApps) {
        Set<String> ids = new HashSet<>(Arrays.asList(installedApps.split(",")));
        ids.remove("");
        GamePlayer.currentActivity = new DesktopActivity(ids);
    }

    /** Ends the running activity: the player then has no current activity. */
    public static void finish(String unused) {
        GamePlayer.currentActivity = null;
    }

    // ---- entry methods of the native bridge ----

    /** Envelopes without an answer, such as "OpenApp". */
    public synchronized void OnGameMessage(String envelope) {
        record("OnGameMessage", envelope);
    }

    /** Envelopes with an answer; "IsAppInstalled" answers {"code":0} when installed, 1 when not, -1 for a bad request. */
    public synchronized String CallNativeInterface(String envelope) {
        record("CallNativeInterface", envelope);
        if (nextAnswer != null) {
            String answer = nextAnswer;
            nextAnswer = null;
            return answer;
        }
        return "{\"code\":" + answerCode(envelope) + "}";
    }

    private int answerCode(String envelope) {
        try {
            Map<String, String> call = JsonStrings.readObject(envelope);
            if (!"IsAppInstalled".equals(call.get("method_name"))) return -1;
            String appId = JsonStrings.readObject(call.getOrDefault("method_params", "")).get("appId");
            if (appId == null || appId.isEmpty()) return -1;
            return installedApps.contains(appId) ? 0 : 1;
        } catch (IllegalArgumentException badEnvelope) {
            return -1;
        }
    }

    // ---- methods for checking the bridge ----

    /** Returns its parameter unchanged. */
    public synchronized String Echo(String text) {
        record("Echo", text);
        return text;
    }

    /** Only records the call. */
    public synchronized void Remember(String text) {
        record("Remember", text);
    }

    /** Throws, with the parameter as the exception's message. */
    public synchronized void Fail(String message) {
        record("Fail", message);
        throw new IllegalStateException(message);
    }

    /** Throws instead of answering. */
    public synchronized String FailAnswer(String message) {
        record("FailAnswer", message);
        throw new UnsupportedOperationException(message);
    }

    /** The next answer of CallNativeInterface is this text, whatever it asks. */
    public synchronized void AnswerNext(String answer) {
        nextAnswer = answer;
    }

    /** Sends text to the bridge's scene object from a new Java thread, as an SDK callback would. */
    public void SendFromThread(String text) {
        Thread sender = new Thread(() -> GamePlayer.SendMessage(BRIDGE_OBJECT, BRIDGE_METHOD, text), "sdk-callback");
        sender.setDaemon(true);
        sender.start();
    }

    /** Name of the last recorded call. */
    public synchronized String LastMethod(String unused) {
        return lastMethod;
    }

    /** Parameter of the last recorded call. */
    public synchronized String LastParam(String unused) {
        return lastParam;
    }

    private void record(String method, String param) {
        lastMethod = method;
        lastParam = param;
    }
}
