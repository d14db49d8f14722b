package org.tolvane;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Checks the Tolvane methods against the list of exported entries (interface/exports.def): every C
 * entry (declared by the C header), and the entries with ordinary linkage the binding also binds, has
 * its method. TV_Name_f becomes name, each argument becomes its Java arguments, and a result becomes
 * a last argument the caller passes (a record: a State or a float[27], two overloads) or, for a
 * scalar, the returned value. The Java forms of the types are the glue generator's.
 */
final class BindingMethods {
    private static final Map<String, List<Class<?>>> ARGUMENTS = new HashMap<>();
    private static final Map<String, List<Form>> RESULTS = new HashMap<>();
    /** Entries with ordinary linkage that the binding binds as well. */
    private static final List<String> ALSO_BOUND = new ArrayList<>();

    /** One Java form of a result: what the method returns, and what it writes into. */
    private static final class Form {
        final Class<?> returns;
        final List<Class<?>> into;

        Form(Class<?> returns, Class<?>[] into) {
            this.returns = returns;
            this.into = Arrays.asList(into);
        }
    }

    private static Form form(Class<?> returns, Class<?>... into) {
        return new Form(returns, into);
    }

    private static List<Form> forms(Form... forms) {
        return Arrays.asList(forms);
    }

    static {
        // BEGIN GENERATED java.forms by bindings/glue/generate.py from the lists; edit those
        ARGUMENTS.put("int", Collections.<Class<?>>nCopies(1, int.class));
        ARGUMENTS.put("int32_t", Collections.<Class<?>>nCopies(1, int.class));
        ARGUMENTS.put("int64_t", Collections.<Class<?>>nCopies(1, long.class));
        ARGUMENTS.put("float", Collections.<Class<?>>nCopies(1, float.class));
        ARGUMENTS.put("double", Collections.<Class<?>>nCopies(1, double.class));
        ARGUMENTS.put("vec", Collections.<Class<?>>nCopies(3, double.class));
        ARGUMENTS.put("vecf", Collections.<Class<?>>nCopies(3, float.class));
        ARGUMENTS.put("quat", Collections.<Class<?>>nCopies(4, double.class));
        ARGUMENTS.put("quatf", Collections.<Class<?>>nCopies(4, float.class));
        RESULTS.put("void", forms(form(void.class)));
        RESULTS.put("int", forms(form(int.class)));
        RESULTS.put("int32_t", forms(form(int.class)));
        RESULTS.put("int64_t", forms(form(long.class)));
        RESULTS.put("float", forms(form(float.class)));
        RESULTS.put("double", forms(form(double.class)));
        RESULTS.put("vecf", forms(form(void.class, float[].class)));
        RESULTS.put("quatf", forms(form(void.class, float[].class)));
        RESULTS.put("Statef", forms(form(void.class, State.class), form(void.class, float[].class)));
        ALSO_BOUND.addAll(Arrays.asList("GetAccOld_f", "GetMagOld_f", "GetSecondLastState_f", "SetIdentityAccordingToRecords"));
        // END GENERATED java.forms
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
            List<Form> results = RESULTS.get(m.group(3));
            Checks.check(results != null, entry + ": no Java form for the result type " + m.group(3));
            if (results == null)
                continue;
            for (Form result : results) {
                List<Class<?>> all = new ArrayList<>(arguments);
                all.addAll(result.into);
                Method method = find(name, all);
                Checks.check(method != null && method.getReturnType() == result.returns,
                    entry + " has no method public " + result.returns + " Tolvane." + name + all);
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
