package org.tolvane;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Repeats the call transcript written by bindings/transcript/write_transcript.cpp through one {@link
 * Tolvane} estimator (or {@link PlainEntries}, the library's plain entries) and compares every result
 * bit for bit. Each line goes to the target's method named after its entry (TV_GetGyrOld_f and
 * GetGyrOld: getGyrOld), found by reflection: its scalar arguments take one transcript number each, an
 * array argument a vector of three, and a last float[] or State receives the result. The binding feeds
 * single precision only: a double-precision result is compared as its rounding to single precision,
 * a reader the binding has no method for is passed over, and the replay ends at the first call of
 * another entry it cannot make (the double-precision update of the C++ section). A reader's every
 * overload is called and compared; a writer's forms take turns by line.
 */
final class TranscriptReplay {
    private final Object target;
    private final Set<String> readers;
    private final List<String[]> lines;
    private int next;
    /** Calls replayed, by method. */
    final Map<String, Integer> calls = new HashMap<>();
    final List<String> failures = new ArrayList<>();
    /** The sections seen, and the entry the replay ended at (null when it reached the end). */
    final List<String> sections = new ArrayList<>();
    String endedAt;

    /** readers: the entries the list of exported entries marks as reading the state. */
    TranscriptReplay(Object target, List<String[]> lines, Set<String> readers) {
        this.target = target;
        this.lines = lines;
        this.readers = readers;
    }

    /** The entries the list of exported entries (its text) marks as reading the state. */
    static Set<String> readers(String list) {
        Set<String> names = new HashSet<>();
        Matcher m = Pattern.compile("(?m)^TOLVANE_FUNCTION\\((\\w+),[^,]*,[^,]*,[^,]*, *reads,").matcher(list);
        while (m.find()) names.add(m.group(1));
        return names;
    }

    static List<String[]> read(List<String> text) {
        List<String[]> result = new ArrayList<>();
        for (String line : text) {
            if (!line.trim().isEmpty())
                result.add(line.trim().split(" "));
        }
        return result;
    }

    /** The Java method name of an entry: TV_ and _f dropped, the first letter in lower case. */
    static String methodName(String entry) {
        String name = entry.startsWith("TV_") ? entry.substring(3) : entry;
        name = name.endsWith("_f") ? name.substring(0, name.length() - 2) : name;
        return Character.toLowerCase(name.charAt(0)) + name.substring(1);
    }

    boolean done() {
        return next == lines.size() || endedAt != null;
    }

    /** Replays every line it can. */
    TranscriptReplay all() {
        while (!done()) step();
        return this;
    }

    /** One way of making a line's call: a method, its arguments, and where the result lands. */
    private static final class Call {
        final Method method;
        final Object[] arguments;

        Call(Method method, Object[] arguments) {
            this.method = method;
            this.arguments = arguments;
        }

        /** The result as transcript tokens (floats as bits, integers in decimal). */
        String result() {
            Object out = arguments.length > 0 ? arguments[arguments.length - 1] : null;
            if (method.getReturnType() != void.class)
                return "";  // set by invoke()
            if (out instanceof State)
                return hex((State) out);
            if (out instanceof float[]) {
                float[] f = (float[]) out;
                return f.length == State.FLOATS ? hex(f) : Checks.hex(f, 0, f.length);
            }
            return "";
        }
    }

    /** Replays the next line. */
    void step() {
        final int number = next + 1;
        final String[] t = lines.get(next++);
        if (t[0].equals("section")) {
            sections.add(t[1]);
            return;
        }
        final int eq = Arrays.asList(t).indexOf("=");
        final String[] arguments = Arrays.copyOfRange(t, 1, eq);
        final String[] expected = Arrays.copyOfRange(t, eq + 1, t.length);
        final String name = methodName(t[0]);
        List<Call> forms = new ArrayList<>();
        for (Method m : target.getClass().getMethods()) {
            if (!m.getName().equals(name))
                continue;
            Object[] values = decode(m.getParameterTypes(), arguments, expected.length);
            if (values != null)
                forms.add(new Call(m, values));
        }
        forms.sort((a, b) -> a.method.toString().compareTo(b.method.toString()));
        if (forms.isEmpty()) {
            if (!readers.contains(t[0]))
                endedAt = t[0];
            return;
        }
        calls.merge(name, 1, Integer::sum);
        final List<Call> made = readers.contains(t[0]) ? forms : Arrays.asList(forms.get(number % forms.size()));
        final String want = asSingle(expected);
        for (Call call : made) {
            String got;
            try {
                Object returned = call.method.invoke(target, call.arguments);
                got = returned != null ? token(returned) : call.result();
            } catch (IllegalAccessException | InvocationTargetException e) {
                got = "threw " + e.getCause();
            }
            check(got.equals(want), number,
                t[0] + " through " + call.method + ": expected " + want + "\n      got      " + got);
        }
    }

    /**
     * The arguments of a method of these parameter types for a line's numbers, with a fresh State or
     * array for a result of that many numbers (a record's 26 go into {@link State#FLOATS} floats);
     * null when the numbers do not fit the types.
     */
    private static Object[] decode(Class<?>[] types, String[] numbers, int results) {
        final boolean hasResult = results > 0;
        final int inputs = hasResult && types.length > 0 && (types[types.length - 1] == State.class
                                                                || types[types.length - 1] == float[].class)
            ? types.length - 1
            : types.length;
        Object[] values = new Object[types.length];
        int at = 0;
        for (int i = 0; i < inputs; ++i) {
            if (types[i] == float[].class) {
                if (at + 3 > numbers.length || !isFloat(numbers[at]))
                    return null;
                values[i] = new float[] {f(numbers[at]), f(numbers[at + 1]), f(numbers[at + 2])};
                at += 3;
            } else if (at >= numbers.length) {
                return null;
            } else if (types[i] == float.class && isFloat(numbers[at])) {
                values[i] = f(numbers[at++]);
            } else if (types[i] == double.class && numbers[at].length() == 16) {
                values[i] = d(numbers[at++]);
            } else if (types[i] == long.class && isInteger(numbers[at])) {
                values[i] = Long.parseLong(numbers[at++]);
            } else {
                return null;
            }
        }
        if (at != numbers.length)
            return null;
        if (inputs < types.length) {
            values[inputs] = types[inputs] == State.class ? new State()
                                                          : new float[results == 26 ? State.FLOATS : results];
        }
        return values;
    }

    private static boolean isFloat(String token) {
        return token.length() == 8 && !isInteger(token);
    }

    private static boolean isInteger(String token) {
        return token.startsWith("+") || token.startsWith("-");
    }

    private void check(boolean ok, int number, String what) {
        if (!ok)
            failures.add("line " + number + ": " + what);
    }

    private static float f(String hex) {
        return Float.intBitsToFloat(Integer.parseUnsignedInt(hex, 16));
    }

    private static double d(String hex) {
        return Double.longBitsToDouble(Long.parseUnsignedLong(hex, 16));
    }

    private static String token(Object value) {
        if (value instanceof Float)
            return Checks.hex((Float) value);
        return value.toString();  // an integer
    }

    /** A result's tokens as the binding returns them: doubles rounded to floats, integers in decimal. */
    private static String asSingle(String[] tokens) {
        StringBuilder s = new StringBuilder();
        for (String token : tokens) {
            if (s.length() > 0)
                s.append(' ');
            if (isInteger(token)) {
                s.append(Long.parseLong(token));
            } else if (token.length() == 16) {
                s.append(Checks.hex((float) d(token)));
            } else {
                s.append(token);
            }
        }
        return s.toString();
    }

    static String hex(State s) {
        return s.reserved0 + " " + Checks.hex(s.acc, 0, 3) + " " + Checks.hex(s.accFiltered, 0, 3) + " "
            + Checks.hex(s.reserved1) + " " + Checks.hex(s.gyr, 0, 3) + " " + Checks.hex(s.mag, 0, 3) + " "
            + Checks.hex(s.magFiltered, 0, 3) + " " + Checks.hex(s.q, 0, 4) + " "
            + Checks.hex(s.qSmoothed, 0, 4) + " " + Checks.hex(s.variance);
    }

    static String hex(float[] r) {
        long reserved0 =
            (Float.floatToRawIntBits(r[0]) & 0xffffffffL) | ((long) Float.floatToRawIntBits(r[1]) << 32);
        return reserved0 + " " + Checks.hex(r, State.ACC, State.FLOATS - State.ACC);
    }
}
