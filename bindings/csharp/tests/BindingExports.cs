// Checks the binding's imports against the built library and the C header:
// every DllImport names a function the library exports, with the signature
// the header declares, and every TV_ function the library exports or the
// header declares is imported. An import is only bound when it is first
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

    /// <summary>TV_ declarations of the C header as "ret(type,type)", by name.</summary>
    static Dictionary<string, string> HeaderSignatures(string header)
    {
        string code = Regex.Replace(header, @"/\*.*?\*/|//[^\n]*", " ", RegexOptions.Singleline);
        var result = new Dictionary<string, string>();
        foreach (Match m in Regex.Matches(code, @"(\w+)\s+(TV_\w+)\s*\(([^)]*)\)\s*;")) {
            var types = m.Groups[3].Value.Split(',')
                            .Select(p => Regex.Replace(p.Trim(), @"\s+\w+$", ""))
                            .Where(p => p != "void" && p != "");
            result[m.Groups[2].Value] = m.Groups[1].Value + "(" + string.Join(",", types) + ")";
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
    public static HashSet<string> Check(string headerPath, string dynsymsPath)
    {
        Dictionary<string, string> declared = HeaderSignatures(File.ReadAllText(headerPath));
        HashSet<string> exported = ExportedFunctions(File.ReadAllLines(dynsymsPath));
        var entryPoints = new HashSet<string>(exported.Where(n => n.StartsWith("TV_")));
        Checks.Check(entryPoints.Count > 0, "the export table lists TV_ functions");
        Checks.Check(declared.Count > 0, "the header declares TV_ functions");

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
                string header;
                if (!declared.TryGetValue(entry, out header)) {
                    Checks.Check(false, where + "not declared in the C header");
                    continue;
                }
                Checks.Check(Signature(m) == header, where + "signature " + Signature(m) + ", the header declares " + header);
            }
        }
        foreach (string entry in entryPoints.Union(declared.Keys))
            Checks.Check(imported.Contains(entry), entry + " has no import in the binding");
        return entryPoints;
    }
}
