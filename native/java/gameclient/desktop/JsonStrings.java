package gameclient.desktop;

import java.util.LinkedHashMap;
import java.util.Map;

/**
 * Reads one JSON object whose members the desktop activity cares about as text: string members
 * are unescaped, other values (numbers, literals, nested values) are kept as their raw JSON text.
 * Anything that is not a JSON object raises IllegalArgumentException.
 */
final class JsonStrings {
    private final String text;
    private int pos;

    private JsonStrings(String text) {
        this.text = text;
    }

    static Map<String, String> readObject(String text) {
        JsonStrings reader = new JsonStrings(text);
        Map<String, String> members = reader.object();
        reader.skipSpace();
        if (reader.pos != text.length()) throw reader.fail("text after the object");
        return members;
    }

    /** A JSON string literal holding value, with the escapes JSON requires. */
    static String quote(String value) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < value.length(); ++i) {
            char c = value.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
                    else out.append(c);
            }
        }
        return out.append('"').toString();
    }

    private Map<String, String> object() {
        Map<String, String> members = new LinkedHashMap<>();
        expect('{');
        skipSpace();
        if (peek() == '}') {
            ++pos;
            return members;
        }
        while (true) {
            skipSpace();
            String key = string();
            skipSpace();
            expect(':');
            skipSpace();
            members.put(key, value());
            skipSpace();
            char c = next();
            if (c == '}') return members;
            if (c != ',') throw fail("',' or '}' expected");
        }
    }

    private String value() {
        char c = peek();
        if (c == '"') return string();
        int start = pos;
        if (c == '{' || c == '[') {
            skipNested();
        } else {
            while (pos < text.length() && ",}] \t\r\n".indexOf(text.charAt(pos)) < 0) ++pos;
            if (pos == start) throw fail("value expected");
        }
        return text.substring(start, pos);
    }

    private void skipNested() {
        int depth = 0;
        do {
            char c = peek();
            if (c == '"') {
                string();
                continue;
            }
            ++pos;
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') --depth;
        } while (depth > 0);
    }

    private String string() {
        expect('"');
        StringBuilder out = new StringBuilder();
        while (true) {
            char c = next();
            if (c == '"') return out.toString();
            if (c != '\\') {
                out.append(c);
                continue;
            }
            char e = next();
            switch (e) {
                case '"': case '\\': case '/': out.append(e); break;
                case 'b': out.append('\b'); break;
                case 'f': out.append('\f'); break;
                case 'n': out.append('\n'); break;
                case 'r': out.append('\r'); break;
                case 't': out.append('\t'); break;
                case 'u':
                    if (pos + 4 > text.length()) throw fail("short \\u escape");
                    try {
                        out.append((char) Integer.parseInt(text.substring(pos, pos + 4), 16));
                    } catch (NumberFormatException ex) {
                        throw fail("bad \\u escape");
                    }
                    pos += 4;
                    break;
                default: throw fail("bad escape");
            }
        }
    }

    private void skipSpace() {
        while (pos < text.length() && " \t\r\n".indexOf(text.charAt(pos)) >= 0) ++pos;
    }

    private char peek() {
        if (pos >= text.length()) throw fail("unexpected end");
        return text.charAt(pos);
    }

    private char next() {
        char c = peek();
        ++pos;
        return c;
    }

    private void expect(char c) {
        if (next() != c) throw fail("'" + c + "' expected");
    }

    private IllegalArgumentException fail(String what) {
        return new IllegalArgumentException("not a JSON object (" + what + " at " + pos + "): " + text);
    }
}
