// Checks the binding's imports of one library against the built library and
// its declarations (for the core, the list of exported entries,
// interface/exports.def; for the estimator library, its C header): every
// DllImport names a function the library exports, with the signature
// declared, and every function of the library's prefix (TV_, TVE_) that it
// exports or declares is imported, except the estimator header's entries for
// C++ alone and those of a type C# has no form of. An import is only bound when
// it is first called, so a misspelt or mistyped one would otherwise go
// unnoticed. The imports and the table of types below are generated from the
// lists (bindings/glue/); this checks the generated code against the built
// library.

using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text.RegularExpressions;
using Tolvane;

#if UNITY_5_3_OR_NEWER
using TvVecf = UnityEngine.Vector3;
using TvQuatf = UnityEngine.Quaternion;
#else
using TvVecf = Tolvane.vecf;
using TvQuatf = Tolvane.quatf;
#endif

static class BindingExports
{
    // BEGIN GENERATED csharp.types by bindings/glue/generate.py from the lists; edit those
    // The C type each C# type stands for at the boundary.
    static readonly Dictionary<Type, string> CTypes = new Dictionary<Type, string> {
        { typeof(void), "void" },
        { typeof(int), "int" },
        { typeof(long), "int64_t" },
        { typeof(float), "float" },
        { typeof(double), "double" },
        { typeof(vec), "vec" },
        { typeof(TvVecf), "vecf" },
        { typeof(TvQuatf), "quatf" },
        { typeof(Statef), "Statef" },
        { typeof(IntPtr), "TVE_Estimator*" },
        { typeof(EstimatorSettings), "TVE_Settings" },
    };
    // Entries of the estimator library that take or give a type C# has no form of.
    static readonly HashSet<string> WithoutForm = new HashSet<string> { "TVE_Update",
        "TVE_GetLastState", "TVE_GetSecondLastState" };
    // END GENERATED csharp.types
    // The libraries the binding imports from: library name, entry point prefix.
    static readonly Dictionary<string, string> Libraries = new Dictionary<string, string> {
        { "Tolvane", "TV_" }, { "tolvane_estimator", "TVE_" },
    };

    static string CType(Type t)
    {
        string name;
        return CTypes.TryGetValue(t, out name) ? name : "C# " + t.FullName;
    }

    /// <summary>Entries of the list declared by the C header, as "ret(type,type)", by name.</summary>
    static Dictionary<string, string> ListedCEntries(string list)
    {
        var result = new Dictionary<string, string>();
        var entry = new Regex(@"^TOLVANE_FUNCTION\((\w+), *\w+, *[^,]+, *h, *\w+, *([^,]+), *\(([^)]*)\)\)\s*$");
        foreach (string line in list.Split('\n')) {
            Match m = entry.Match(line.Trim());
            if (!m.Success) continue;
            var types = m.Groups[3].Value.Split(',')
                            .Select(p => Regex.Replace(p.Trim(), @"\s+\w+$", ""))
                            .Where(p => p != "void" && p != "");
            result[m.Groups[1].Value] = m.Groups[2].Value.Trim() + "(" + string.Join(",", types) + ")";
        }
        return result;
    }

    /// <summary>Declarations in the C code whose names start with prefix, as "ret(type,type)", by
    /// name; a pointer parameter's const is left out (it makes no difference to the import).</summary>
    static Dictionary<string, string> HeaderSignatures(string code, string prefix)
    {
        var result = new Dictionary<string, string>();
        foreach (Match m in Regex.Matches(code, @"(\w+\*?)\s+(" + prefix + @"\w+)\s*\(([^)]*)\)\s*;")) {
            var types = m.Groups[3].Value.Split(',')
                            .Select(p => Regex.Replace(Regex.Replace(p.Trim(), @"^const\s+", ""), @"\s+\w+$", ""))
                            .Where(p => p != "void" && p != "");
            result[m.Groups[2].Value] = m.Groups[1].Value + "(" + string.Join(",", types) + ")";
        }
        return result;
    }

    // The header without comments, split into what C sees and what only C++
    // sees (the #ifdef __cplusplus blocks: entries with the double-precision
    // types of tolvane.hpp, which the C# binding does not declare).
    static void SplitHeader(string header, out string c, out string cppOnly)
    {
        string code = Regex.Replace(header, @"/\*.*?\*/|//[^\n]*", " ", RegexOptions.Singleline);
        var cppBlock = new Regex(@"#ifdef __cplusplus\b(.*?)#endif", RegexOptions.Singleline);
        cppOnly = string.Join("\n", cppBlock.Matches(code).Cast<Match>().Select(m => m.Groups[1].Value));
        c = cppBlock.Replace(code, " ");
    }

    /// <summary>Defined global functions in the output of readelf --dyn-syms -W.</summary>
    static HashSet<string> ExportedFunctions(IEnumerable<string> dynsyms)
    {
        var result = new HashSet<string>();
        foreach (string line in dynsyms) {
            string[] f = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
            if (f.Length < 8 || !f[0].EndsWith(":") || f[3] != "FUNC" || f[6] == "UND") continue;
            if (f[4] != "GLOBAL" && f[4] != "WEAK") continue;
            result.Add(f[7].Split('@')[0]);
        }
        return result;
    }

    static string Signature(MethodInfo m)
    {
        // A struct by reference is a pointer to it.
        var types = m.GetParameters().Select(p => p.ParameterType.IsByRef ? CType(p.ParameterType.GetElementType()) + "*" : CType(p.ParameterType));
        return CType(m.ReturnType) + "(" + string.Join(",", types) + ")";
    }

    /// <summary>Runs the checks of the imports from library, declared in
    /// declarationsPath (the list of exported entries for the core, the C
    /// header otherwise); returns the functions of its prefix that the
    /// library exports.</summary>
    public static HashSet<string> Check(string library, string declarationsPath, string dynsymsPath)
    {
        string prefix = Libraries[library];
        string declarations = File.ReadAllText(declarationsPath);
        Dictionary<string, string> declared;
        var cppOnly = new HashSet<string>();
        if (library == "Tolvane") {
            declared = ListedCEntries(declarations);
        } else {
            string c, cpp;
            SplitHeader(declarations, out c, out cpp);
            declared = HeaderSignatures(c, prefix);
            cppOnly.UnionWith(HeaderSignatures(cpp, prefix).Keys);
            Checks.Check(cppOnly.Count > 0 || !cpp.Contains(prefix), "the C++ part of " + declarationsPath + " is read");
        }
        // Entries in the double-precision quaternion and record (quat, State)
        // are for C and C++ hosts; the C# binding declares neither type.
        var doubleRecords = new Regex(@"\b(quat|State)\b");
        foreach (string entry in declared.Where(d => doubleRecords.IsMatch(d.Value)).Select(d => d.Key).ToList()) {
            declared.Remove(entry);
            cppOnly.Add(entry);
        }
        HashSet<string> exported = ExportedFunctions(File.ReadAllLines(dynsymsPath));
        var entryPoints = new HashSet<string>(exported.Where(n => n.StartsWith(prefix) && !cppOnly.Contains(n)));
        Checks.Check(entryPoints.Count > 0, "the export table lists " + prefix + " functions");
        Checks.Check(declared.Count > 0, declarationsPath + " declares " + prefix + " functions");

        var imported = new HashSet<string>();
        const BindingFlags all = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
        foreach (Type type in typeof(TolvaneNative).Assembly.GetTypes()) {
            foreach (MethodInfo m in type.GetMethods(all)) {
                var import = (DllImportAttribute)m.GetCustomAttributes(typeof(DllImportAttribute), false).FirstOrDefault();
                if (import == null) continue;
                string entry = import.EntryPoint ?? m.Name;
                string where = "import " + type.Name + "." + m.Name + " (" + entry + "): ";
                Checks.Check(Libraries.ContainsKey(import.Value), where + "binds library \"" + import.Value + "\"");
                if (import.Value != library) continue;
                imported.Add(entry);
                Checks.Check(import.CallingConvention == CallingConvention.Cdecl, where + "calling convention " + import.CallingConvention);
                Checks.Check(exported.Contains(entry), where + "not a function the library exports");
                string header;
                if (!declared.TryGetValue(entry, out header)) {
                    Checks.Check(false, where + "not declared in " + declarationsPath);
                    continue;
                }
                Checks.Check(Signature(m) == header, where + "signature " + Signature(m) + ", declared " + header);
            }
        }
        foreach (string entry in entryPoints.Union(declared.Keys).Where(e => !WithoutForm.Contains(e)))
            Checks.Check(imported.Contains(entry), entry + " has no import in bindings/csharp");
        return entryPoints;
    }
}
