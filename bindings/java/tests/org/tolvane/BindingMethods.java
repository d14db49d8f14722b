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
 * Checks that every TV_ entry the C header declares has its Tolvane method: TV_Name_f becomes name,
 * each C argument becomes its Java arguments, and a result becomes a last argument the caller passes
 * (a record: a State or a float[27], two overloads).
 */
final class BindingMethods {
    private static final Map<String, List<Class<?>>> ARGUMENTS = new HashMap<>();
    private static final Map<String, List<List<Class<?>>>> RESULTS = new HashMap<>();

    static {
        ARGUMENTS.put("vecf", Arrays.asList(float.class, float.class, float.class));
        ARGUMENTS.put("vec", Arrays.asList(double.class, double.class, double.class));
        ARGUMENTS.put("int64_t", Arrays.<Class<?>>asList(long.class));
        RESULTS.put("void", Arrays.asList(Arrays.<Class<?>>asList()));
        RESULTS.put("vecf", Arrays.asList(Arrays.<Class<?>>asList(float[].class)));
        RESULTS.put("quatf", Arrays.asList(Arrays.<Class<?>>asList(float[].class)));
        RESULTS.put("Statef", Arrays.asList(Arrays.<Class<?>>asList(State.class),
                                            Arrays.<Class<?>>asList(float[].class)));
    }

    /** Returns the Java method names of the header's TV_ entries. */
    static List<String> check(String header) {
        String code = header.replaceAll("(?s)/\\*.*?\\*/|//[^\\n]*", " ");
        Matcher m = Pattern.compile("(\\w+)\\s+(TV_\\w+)\\s*\\(([^)]*)\\)\\s*;").matcher(code);
        List<String> names = new ArrayList<>();
        while (m.find()) {
            String entry = m.group(2);
            String name = Character.toLowerCase(entry.charAt(3)) + entry.substring(4).replaceAll("_f$", "");
            names.add(name);
            List<Class<?>> arguments = new ArrayList<>();
            for (String p : m.group(3).split(",")) {
                String type = p.trim().replaceAll("\\s+\\w+$", "");
                if (type.equals("void") || type.isEmpty()) continue;
                List<Class<?>> java = ARGUMENTS.get(type);
                Checks.check(java != null, entry + ": no Java form for the argument type " + type);
                if (java != null) arguments.addAll(java);
            }
            List<List<Class<?>>> results = RESULTS.get(m.group(1));
            Checks.check(results != null, entry + ": no Java form for the result type " + m.group(1));
            if (results == null) continue;
            for (List<Class<?>> result : results) {
                List<Class<?>> all = new ArrayList<>(arguments);
                all.addAll(result);
                Method method = find(name, all);
                Checks.check(method != null && method.getReturnType() == void.class,
                             entry + " has no method public void Tolvane." + name + all);
            }
        }
        Checks.check(names.size() > 0, "the header declares TV_ entries");
        return names;
    }

    private static Method find(String name, List<Class<?>> parameters) {
        try {
            Method method = Tolvane.class.getMethod(name, parameters.toArray(new Class<?>[0]));
            return Modifier.isStatic(method.getModifiers()) ? null : method;
        } catch (NoSuchMethodException e) {
            return null;
        }
    }
}
