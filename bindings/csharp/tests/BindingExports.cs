// Checks the binding's imports against the built library and the list of
// exported entries (interface/exports.def): every DllImport names a function
// the library exports, with the signature the list gives, and every C entry
// of the list (those the C header declares) and every TV_ function the
// library exports is imported. An import is only bound when it is first
// called, so a misspelt or mistyped one would otherwise go unnoticed.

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
    // The C type each C# type stands for at the boundary.
    static readonly Dictionary<Type, string> CTypes = new Dictionary<Type, string> {
        { typeof(void), "void" },   { typeof(long), "int64_t" },  { typeof(vec), "vec" },
        { typeof(TvVecf), "vecf" }, { typeof(TvQuatf), "quatf" }, { typeof(Statef), "Statef" },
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
        var types = m.GetParameters().Select(p => p.ParameterType.IsByRef ? "by-ref " + p.ParameterType : CType(p.ParameterType));
        return CType(m.ReturnType) + "(" + string.Join(",", types) + ")";
    }

    /// <summary>Runs the checks; returns the TV_ functions the library exports.</summary>
    public static HashSet<string> Check(string listPath, string dynsymsPath)
    {
        Dictionary<string, string> declared = ListedCEntries(File.ReadAllText(listPath));
        HashSet<string> exported = ExportedFunctions(File.ReadAllLines(dynsymsPath));
        var entryPoints = new HashSet<string>(exported.Where(n => n.StartsWith("TV_")));
        Checks.Check(entryPoints.Count > 0, "the export table lists TV_ functions");
        Checks.Check(declared.Count > 0, "the list of exported entries names C entries");

        var imported = new HashSet<string>();
        const BindingFlags all = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
        foreach (Type type in typeof(TolvaneNative).Assembly.GetTypes()) {
            foreach (MethodInfo m in type.GetMethods(all)) {
                var import = (DllImportAttribute)m.GetCustomAttributes(typeof(DllImportAttribute), false).FirstOrDefault();
                if (import == null) continue;
                string entry = import.EntryPoint ?? m.Name;
                string where = "import " + type.Name + "." + m.Name + " (" + entry + "): ";
                imported.Add(entry);
                Checks.Check(import.Value == "Tolvane", where + "binds library \"" + import.Value + "\"");
                Checks.Check(import.CallingConvention == CallingConvention.Cdecl, where + "calling convention " + import.CallingConvention);
                Checks.Check(exported.Contains(entry), where + "not a function the library exports");
                string listed;
                if (!declared.TryGetValue(entry, out listed)) {
                    Checks.Check(false, where + "not a C entry of the list of exported entries");
                    continue;
                }
                Checks.Check(Signature(m) == listed, where + "signature " + Signature(m) + ", the list gives " + listed);
            }
        }
        foreach (string entry in entryPoints.Union(declared.Keys))
            Checks.Check(imported.Contains(entry), entry + " has no import in bindings/csharp/Tolvane.cs");
        return entryPoints;
    }
}
