package org.tolvane;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Checks the Tolvane methods against the list of exported entries (interface/exports.def): every C
 * entry (declared by the C header), and the entries with ordinary linkage the binding also binds, has
 * its method. TV_Name_f becomes name, each argument becomes its Java arguments, and a result becomes
 * a last argument the caller passes (a record: a State or a float[27], two overloads).
 */
final class BindingMethods {
    private static final Map<String, List<Class<?>>> ARGUMENTS = new HashMap<>();
    private static final Map<String, List<List<Class<?>>>> RESULTS = new HashMap<>();
    /** Entries with ordinary linkage that the binding binds as well. */
    private static final List<String> ALSO_BOUND =
        Arrays.asList("GetSecondLastState_f", "SetIdentityAccordingToRecords");

    static {
        ARGUMENTS.put("vecf", Arrays.asList(float.class, float.class, float.class));
        ARGUMENTS.put("vec", Arrays.asList(double.class, double.class, double.class));
        ARGUMENTS.put("int64_t", Arrays.<Class<?>>asList(long.class));
        RESULTS.put("void", Arrays.asList(Arrays.<Class<?>>asList()));
        RESULTS.put("vecf", Arrays.asList(Arrays.<Class<?>>asList(float[].class)));
        RESULTS.put("quatf", Arrays.asList(Arrays.<Class<?>>asList(float[].class)));
        RESULTS.put("Statef",
            Arrays.asList(Arrays.<Class<?>>asList(State.class), Arrays.<Class<?>>asList(float[].class)));
    }

    /** Returns the Java method names of the entries checked. */
    static List<String> check(String list) {
        Matcher m =
            Pattern
                .compile(
                    "(?m)^TOLVANE_FUNCTION\\((\\w+), *\\w+, *[^,]+, *(\\w+), *\\w+, *(\\w+), *\\(([^)]*)\\)\\)")
                .matcher(list);
        List<String> names = new ArrayList<>();
        List<String> bound = new ArrayList<>();
        while (m.find()) {
            String entry = m.group(1);
            if (!m.group(2).equals("h") && !ALSO_BOUND.contains(entry))
                continue;
            bound.add(entry);
            String name = Character.toLowerCase(entry.charAt(entry.startsWith("TV_") ? 3 : 0))
                + entry.substring(entry.startsWith("TV_") ? 4 : 1).replaceAll("_f$", "");
            names.add(name);
            List<Class<?>> arguments = new ArrayList<>();
            for (String p : m.group(4).split(",")) {
                String type = p.trim().replaceAll("\\s+\\w+$", "");
                if (type.equals("void") || type.isEmpty())
                    continue;
                List<Class<?>> java = ARGUMENTS.get(type);
                Checks.check(java != null, entry + ": no Java form for the argument type " + type);
                if (java != null)
                    arguments.addAll(java);
            }
            List<List<Class<?>>> results = RESULTS.get(m.group(3));
            Checks.check(results != null, entry + ": no Java form for the result type " + m.group(3));
            if (results == null)
                continue;
            for (List<Class<?>> result : results) {
                List<Class<?>> all = new ArrayList<>(arguments);
                all.addAll(result);
                Method method = find(name, all);
                Checks.check(method != null && method.getReturnType() == void.class,
                    entry + " has no method public void Tolvane." + name + all);
            }
        }
        Checks.check(bound.stream().anyMatch(e -> e.startsWith("TV_")), "the list has C entries");
        for (String entry : ALSO_BOUND) Checks.check(bound.contains(entry), entry + " is in the list");
        return names;
    }

    private static Method find(String name, List<Class<?>> parameters) {
        try {
            Method method = Tolvane.class.getMethod(name, parameters.toArray(new Class<?>[ 0 ]));
            return Modifier.isStatic(method.getModifiers()) ? null : method;
        } catch (NoSuchMethodException e) {
            return null;
        }
    }
}
