// Calls and values by reflection on the binding's own methods and types, so
// that a test replaying the call transcript needs nothing for a new entry:
// values as the transcript writes them (bindings/transcript/
// write_transcript.cpp: a float as its 8 hex digits of bits, a double as 16,
// an integer with its sign; a structure as its fields in memory order), and
// any method called with arguments given as objects.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Linq.Expressions;
using System.Reflection;
using System.Runtime.InteropServices;

static class Tokens
{
    static IEnumerable<FieldInfo> Fields(Type t)
    {
        return t.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic)
            .OrderBy(f => Marshal.OffsetOf(t, f.Name).ToInt64());
    }

    /// <summary>A value of type t read from tokens, starting at at.</summary>
    public static object Read(Type t, string[] tokens, ref int at)
    {
        if (t == typeof(float)) return BitConverter.ToSingle(BitConverter.GetBytes(Convert.ToUInt32(tokens[at++], 16)), 0);
        if (t == typeof(double)) return BitConverter.Int64BitsToDouble(Convert.ToInt64(tokens[at++], 16));
        if (t == typeof(long)) return long.Parse(tokens[at++]);
        if (t == typeof(int)) return int.Parse(tokens[at++]);
        if (!t.IsValueType || t.IsPrimitive) throw new ArgumentException("no transcript form for " + t);
        object value = Activator.CreateInstance(t);
        foreach (FieldInfo f in Fields(t)) f.SetValue(value, Read(f.FieldType, tokens, ref at));
        return value;
    }

    /// <summary>A value as transcript tokens, separated by single spaces.</summary>
    public static string Write(object value)
    {
        if (value is float) return BitConverter.ToUInt32(BitConverter.GetBytes((float)value), 0).ToString("x8");
        if (value is double) return BitConverter.DoubleToInt64Bits((double)value).ToString("x16");
        if (value is long || value is int) {
            long n = Convert.ToInt64(value);
            return (n < 0 ? "" : "+") + n;
        }
        return string.Join(" ", Fields(value.GetType()).Select(f => Write(f.GetValue(value))));
    }
}

static class Invoker
{
    /// <summary>A call of m on a target (null for a static method) with boxed
    /// arguments, giving the boxed result (null for void). Compiled rather
    /// than MethodInfo.Invoke, which fails in Mono for an import that returns
    /// a structure.</summary>
    public static Func<object, object[], object> Of(MethodInfo m)
    {
        ParameterExpression target = Expression.Parameter(typeof(object)), args = Expression.Parameter(typeof(object[]));
        Expression[] arguments = m.GetParameters().Select((p, i) => (Expression)Expression.Convert(
            Expression.ArrayIndex(args, Expression.Constant(i)), p.ParameterType)).ToArray();
        Expression call = m.IsStatic ? Expression.Call(m, arguments)
                                     : Expression.Call(Expression.Convert(target, m.DeclaringType), m, arguments);
        Expression body = m.ReturnType == typeof(void) ? (Expression)Expression.Block(call, Expression.Constant(null))
                                                       : Expression.Convert(call, typeof(object));
        return Expression.Lambda<Func<object, object[], object>>(body, target, args).Compile();
    }
}
