// Fuzz target: decodes its input into a sequence of calls across the library's
// exported surface and checks the estimator's invariants after every call.
//
// Input format (every byte string is a valid input; a short input reads as
// zeros once it runs out):
//   op      := one byte, taken modulo OP_COUNT (see enum Op), then its operands
//   double  := selector byte: < 0x80 a value from NASTY, < 0xc0 a small
//              integer step (int8 / 8), else eight raw bytes
//   vec     := selector byte modulo 8 (see ReadVec): raw components, zero,
//              a realistic reading, repeat or negate the previous vector of
//              the same role, a scaled reference, a poisoned or a nudged copy
//   gap     := selector byte: < 0xc0 a value from GAPS, else eight raw bytes
//   vecf    := selector byte: even a vec narrowed, odd twelve raw bytes
//
// The library keeps its estimator in global data; every input starts from the
// load-time state, restored by writing the exported globals back.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "tolvane/tolvane.hpp"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kReadingLimit = 1e30;  // larger readings are refused
constexpr int kHistory = TOLVANE_HISTORY_SIZE;
constexpr int kScratch = 16;  // size of the scratch filter window

const double NASTY[] = {0.0,
                        -0.0,
                        1.0,
                        -1.0,
                        9.8,
                        -9.8,
                        0.5,
                        2.0,
                        1e-14,
                        -1e-14,
                        0.99999999999999,
                        1e-7,
                        1e-300,
                        -1e-300,
                        1e15,
                        -1e15,
                        kNaN,
                        -kNaN,
                        kInf,
                        -kInf,
                        std::numeric_limits<double>::max(),
                        -std::numeric_limits<double>::max(),
                        std::numeric_limits<double>::min(),
                        std::numeric_limits<double>::denorm_min(),
                        -std::numeric_limits<double>::denorm_min(),
                        1e30,
                        -1e30,
                        1.0000000000000002e30,
                        -1.0000000000000002e30,
                        1e150,
                        1e200,
                        0.894427191,
                        -0.4472135955,
                        57.29577951308232,
                        3.141592653589793,
                        1e-160};
constexpr int kNastyCount = sizeof NASTY / sizeof NASTY[0];

const int64_t GAPS[] = {
    1,          10, 16, 20, 33, 1000, 0, -1, -20, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1,
    1000000000, 2,  5};
constexpr int kGapCount = sizeof GAPS / sizeof GAPS[0];

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "tolvane_fuzz: invariant broken: %s\n", what);
    std::abort();
}
void Require(bool ok, const char* what) {
    if (!ok) Fail(what);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const vec& a, const vec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const quat& a, const quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// A narrowed value: round to nearest, NaN stays NaN (its payload may change).
bool Narrowed(float f, double d) {
    return std::isnan(d) ? std::isnan(f) : SameBits(f, static_cast<float>(d));
}
bool Narrowed(const vecf& f, const vec& d) {
    return Narrowed(f.x, d.x) && Narrowed(f.y, d.y) && Narrowed(f.z, d.z);
}
bool Narrowed(const quatf& f, const quat& d) {
    return Narrowed(f.x, d.x) && Narrowed(f.y, d.y) && Narrowed(f.z, d.z) && Narrowed(f.w, d.w);
}
bool Widened(const vec& d, const vecf& f) {
    return SameBits(d, vec{static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.z)});
}
bool Widened(const quat& d, const quatf& f) {
    return SameBits(d, quat{static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.z),
                            static_cast<double>(f.w)});
}

bool InRange(double v) { return std::isfinite(v) && std::fabs(v) <= kReadingLimit; }
bool InRange(const vec& v) { return InRange(v.x) && InRange(v.y) && InRange(v.z); }
bool Finite(const quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
vec Widen(const vecf& f) { return {f.x, f.y, f.z}; }
vec Scale(const vec& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

// Bytes of the input, read front to back; zeros once exhausted.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Empty() const { return p_ == end_; }
    uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
    template <typename T>
    T Raw() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) b = Byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// --- Load-time state --------------------------------------------------------

const vec kAccIdentity0 = {0.0, -1.0, 0.0};
const vec kMagIdentity0 = {-0.4472135955, 0.894427191, 0.0};

void ResetLibrary() {
    std::memset(States, 0, sizeof States);
    state = &States[kHistory - 1];
    last = &States[kHistory - 2];
    statesNum = 0;
    AccOld = GyrOld = MagOld = vec{0.0, 0.0, 0.0};
    TimeGapOld = 0;
    std::memset(&accfilter, 0, sizeof accfilter);
    std::memset(&magfilter, 0, sizeof magfilter);
    AccIdentity = kAccIdentity0;
    MagIdentity = kMagIdentity0;
}

// A copy of every exported global, to show that a call changed nothing.
struct Snapshot {
    std::vector<unsigned char> records;
    State* state;
    State* last;
    int32_t statesNum;
    vec accOld, gyrOld, magOld;
    int64_t timeGapOld;
    FilterWindow<5> acc;
    FilterWindow<10> mag;
    vec accIdentity, magIdentity;

    Snapshot()
        : records(reinterpret_cast<unsigned char*>(States),
                  reinterpret_cast<unsigned char*>(States) + sizeof States),
          state(::state),
          last(::last),
          statesNum(::statesNum),
          accOld(AccOld),
          gyrOld(GyrOld),
          magOld(MagOld),
          timeGapOld(TimeGapOld),
          acc(accfilter),
          mag(magfilter),
          accIdentity(AccIdentity),
          magIdentity(MagIdentity) {}

    template <int N>
    static bool SameWindow(const FilterWindow<N>& a, const FilterWindow<N>& b) {
        return std::memcmp(a.weights, b.weights, sizeof a.weights) == 0 &&
               std::memcmp(a.samples, b.samples, sizeof a.samples) == 0 && a.count == b.count;
    }
    void RequireUnchanged(const char* what) const {
        Require(std::memcmp(records.data(), States, sizeof States) == 0 && state == ::state &&
                    last == ::last && statesNum == ::statesNum && SameBits(accOld, AccOld) &&
                    SameBits(gyrOld, GyrOld) && SameBits(magOld, MagOld) && timeGapOld == TimeGapOld &&
                    SameWindow(acc, accfilter) && SameWindow(mag, magfilter) &&
                    SameBits(accIdentity, AccIdentity) && SameBits(magIdentity, MagIdentity),
                what);
    }
};

#if defined(__aarch64__)
#define BUILD_ABI "arm64-v8a"
#elif defined(__x86_64__)
#define BUILD_ABI "x86_64"
#elif defined(__arm__)
#define BUILD_ABI "armeabi-v7a"
#elif defined(__i386__)
#define BUILD_ABI "x86"
#else
#define BUILD_ABI "unknown"
#endif

// Once per process: the globals as loaded must be the values ResetLibrary
// writes, or every later input would start from a state no host ever sees.
// The diagnostics take no input (and log a line), so they run here once.
void CheckLoadTimeState() {
    const Snapshot loaded;
    ::Tolvane();
    {
        class Tolvane diagnostics;
        const char* sentence = diagnostics.getPlatformABI();
        Require(sentence != nullptr &&
                    std::strcmp(sentence, "This native library is compiled with ABI: " BUILD_ABI ".") == 0,
                "getPlatformABI does not name this build's ABI");
    }
    loaded.RequireUnchanged("load-time globals differ from the documented initial values");
    ResetLibrary();
    loaded.RequireUnchanged("load-time globals differ from the documented initial values");
}

// --- Invariants -------------------------------------------------------------

int RecordIndex(const State* p, const char* what) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(States);
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    Require(at >= base && at - base < sizeof States && (at - base) % sizeof(State) == 0, what);
    return static_cast<int>((at - base) / sizeof(State));
}

void CheckInvariants(int64_t accepted) {
    const int newest = RecordIndex(state, "state points outside States");
    const int second = RecordIndex(last, "last points outside States");
    Require(second == (newest + kHistory - 1) % kHistory, "last is not the record before state");
    Require(statesNum >= 0 && statesNum <= kHistory, "statesNum outside 0..200");
    Require(statesNum == (accepted < kHistory ? accepted : kHistory),
            "statesNum differs from accepted samples");
    Require(newest == static_cast<int>((accepted + kHistory - 1) % kHistory), "state is not the k-th record");
    Require(accfilter.count >= 0 && accfilter.count <= 499, "accfilter.count outside 0..499");
    Require(magfilter.count >= 0 && magfilter.count <= 999, "magfilter.count outside 0..999");
    for (int i = 0; i < statesNum; ++i) {
        const State& s = States[i];
        Require(Finite(s.q), "record q not finite");
        Require(Finite(s.qSmoothed), "record qSmoothed not finite");
        Require(std::isfinite(s.variance), "record variance not finite");
        Require(s.variance >= 0.0, "record variance negative");
        const double length = std::sqrt(s.q.x * s.q.x + s.q.y * s.q.y + s.q.z * s.q.z + s.q.w * s.q.w);
        Require(std::fabs(length - 1.0) <= 1e-9, "record q not of unit length");
    }
}

// --- The driver -------------------------------------------------------------

enum Op : uint8_t {
    OP_O0UPDATE,
    OP_UPDATE,
    OP_UPDATE_F,
    OP_TV_UPDATE_F,
    OP_STREAM,
    OP_SET_IDENTITY,
    OP_TV_SET_IDENTITY,
    OP_SET_IDENTITY_RECORDS,
    OP_SET_ACC_IDENTITY,
    OP_SET_MAG_IDENTITY,
    OP_SET_ACC_IDENTITY_F,
    OP_SET_MAG_IDENTITY_F,
    OP_TV_SET_ACC_IDENTITY,
    OP_TV_SET_MAG_IDENTITY,
    OP_GETTERS,
    OP_FORM_QUATERNION,
    OP_FORM_QUATERNION_Q,
    OP_QUARTER_CIRCLE,
    OP_INIT_INTEGRATION,
    OP_FILTER_UPDATE,
    OP_SCRATCH_WEIGHT,
    OP_CONVERSIONS,
    OP_COUNT
};

enum UpdateEntry { ENTRY_O0UPDATE, ENTRY_UPDATE, ENTRY_UPDATE_F, ENTRY_TV_UPDATE_F };

class Driver {
public:
    explicit Driver(Input& in) : in_(in) {}

    void Run() {
        CheckInvariants(accepted_);
        while (!in_.Empty()) {
            Step(static_cast<Op>(in_.Byte() % OP_COUNT));
            CheckInvariants(accepted_);
        }
    }

private:
    enum Role { ROLE_ACC, ROLE_GYR, ROLE_MAG, ROLE_OTHER, ROLE_COUNT };

    double ReadDouble() {
        const uint8_t b = in_.Byte();
        if (b < 0x80) return NASTY[b % kNastyCount];
        if (b < 0xc0) return static_cast<int8_t>(in_.Byte()) / 8.0;
        return in_.Raw<double>();
    }

    // Sensor-like vectors as well as degenerate ones: the zero vector, a
    // repeated reading (a device at rest), the opposite of the previous
    // reading or of a reference, and near-copies one ulp away.
    vec ReadVec(Role role) {
        vec& previous = previous_[role];
        vec v;
        switch (in_.Byte() % 8) {
            case 0:
                v = {ReadDouble(), ReadDouble(), ReadDouble()};
                break;
            case 1:
                v = {0.0, 0.0, 0.0};
                break;
            case 2: {
                const vec dir = {static_cast<int8_t>(in_.Byte()) / 127.0,
                                 static_cast<int8_t>(in_.Byte()) / 127.0,
                                 static_cast<int8_t>(in_.Byte()) / 127.0};
                const double n = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
                const double length = role == ROLE_ACC ? 9.8 : role == ROLE_GYR ? 0.05 : 1.0;
                v = n > 0.0 ? Scale(dir, length / n) : dir;
                break;
            }
            case 3:
                v = previous;
                break;
            case 4:
                v = Scale(previous, -1.0);
                break;
            case 5:
                v = Scale(in_.Byte() & 1 ? AccIdentity : MagIdentity, ReadDouble());
                break;
            case 6: {
                v = previous;
                double* c[3] = {&v.x, &v.y, &v.z};
                *c[in_.Byte() % 3] = ReadDouble();
                break;
            }
            default: {
                v = previous;
                double* c[3] = {&v.x, &v.y, &v.z};
                double& x = *c[in_.Byte() % 3];
                x = std::nextafter(x, in_.Byte() & 1 ? kInf : -kInf);
                break;
            }
        }
        previous = v;
        return v;
    }

    vecf ReadVecf(Role role) {
        if (in_.Byte() % 2 == 0) {
            const vec v = ReadVec(role);
            return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
        }
        return {in_.Raw<float>(), in_.Raw<float>(), in_.Raw<float>()};
    }

    quat ReadQuat() {
        switch (in_.Byte() % 5) {
            case 0:
                return {0.0, 0.0, 0.0, 1.0};
            case 1:
                return {0.0, 0.0, 0.0, 0.0};
            case 2:
                return state->q;
            case 3: {
                quat q = {static_cast<int8_t>(in_.Byte()) / 127.0, static_cast<int8_t>(in_.Byte()) / 127.0,
                          static_cast<int8_t>(in_.Byte()) / 127.0, static_cast<int8_t>(in_.Byte()) / 127.0};
                const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                if (n > 0.0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
                return q;
            }
            default:
                return {ReadDouble(), ReadDouble(), ReadDouble(), ReadDouble()};
        }
    }

    int64_t ReadGap() {
        const uint8_t b = in_.Byte();
        if (b < 0xc0) return GAPS[b % kGapCount];
        return in_.Raw<int64_t>();
    }

    // One update through the chosen entry, with the intake's bookkeeping
    // checked against what the call must have done.
    void DoUpdate(UpdateEntry entry, vec acc, vec gyr, vec mag, int64_t gap) {
        const bool single = entry == ENTRY_UPDATE_F || entry == ENTRY_TV_UPDATE_F;
        vecf accf = {}, gyrf = {}, magf = {};
        if (single) {
            accf = {static_cast<float>(acc.x), static_cast<float>(acc.y), static_cast<float>(acc.z)};
            gyrf = {static_cast<float>(gyr.x), static_cast<float>(gyr.y), static_cast<float>(gyr.z)};
            magf = {static_cast<float>(mag.x), static_cast<float>(mag.y), static_cast<float>(mag.z)};
            acc = Widen(accf);
            gyr = Widen(gyrf);
            mag = Widen(magf);
        }
        const bool bad = !InRange(acc) || !InRange(gyr) || !InRange(mag);
        const bool taken = !bad && gap > 0;
        // The full copy is only needed where the call must leave things alone.
        std::optional<Snapshot> before;
        if (!taken) before.emplace();
        const vec heldAcc = AccOld, heldMag = MagOld;
        const int32_t records = statesNum;
        const quat refused = statesNum < 2 ? quat{0.0, 0.0, 0.0, 1.0} : last->q;

        quat result = {};
        quatf resultf = {};
        switch (entry) {
            case ENTRY_O0UPDATE:
                result = o0Update(acc, gyr, mag, gap);
                break;
            case ENTRY_UPDATE:
                result = Update(acc, gyr, mag, gap);
                break;
            case ENTRY_UPDATE_F:
                resultf = Update_f(accf, gyrf, magf, gap);
                break;
            case ENTRY_TV_UPDATE_F:
                resultf = TV_Update_f(accf, gyrf, magf, gap);
                break;
        }
        const quat expected = taken ? state->q : refused;
        Require(single ? Narrowed(resultf, expected) : SameBits(result, expected),
                "update returned neither the new record's q nor the refused result");
        if (bad) {
            before->RequireUnchanged("a refused reading changed the library state");
            return;
        }
        Require(SameBits(AccOld, acc) && SameBits(GyrOld, gyr) && SameBits(MagOld, mag) && TimeGapOld == gap,
                "update did not hold this call's samples");
        if (taken) {
            ++accepted_;
            Require(SameBits(state->acc, heldAcc) && SameBits(state->mag, heldMag),
                    "new record does not hold the previous call's samples");
        } else {
            Require(std::memcmp(before->records.data(), States, sizeof States) == 0 && statesNum == records,
                    "a refused time gap changed the history");
        }
    }

    // A run of updates from a small generator: a device turning at a steady
    // rate (or lying still with exact, repeated readings), with ordinary gaps,
    // now and then a refused gap, optionally a poisoned reading and optionally
    // a calibration now and then. Runs long enough to wrap the history ring
    // cheaply.
    void Stream() {
        const int count = 1 + in_.Byte() * 2;
        const uint8_t mode = in_.Byte();
        uint32_t seed = in_.Raw<uint32_t>() | 1u;
        const double rate = static_cast<int8_t>(in_.Byte()) / 16.0;  // degrees per unit of gap
        const int axis = in_.Byte() % 3;
        const bool still = mode & 1;
        const bool poison = mode & 2;
        const bool calibrate = mode & 4;
        auto next = [&seed]() {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return seed;
        };
        double angle = 0.0;
        for (int i = 0; i < count; ++i) {
            const uint32_t r = next();
            const int64_t gap =
                (r & 63) == 0 ? GAPS[6 + (r >> 6) % 3] : 10 + static_cast<int64_t>((r >> 6) % 11);
            const double noise =
                still ? 0.0 : (static_cast<double>((r >> 8) & 0xffff) / 65535.0 - 0.5) * 0.02;
            const double c = std::cos(angle), s = std::sin(angle);
            vec acc = {0.0, -9.8, 0.0}, mag = kMagIdentity0, gyr = {0.0, 0.0, 0.0};
            if (!still) {
                double* g[3] = {&gyr.x, &gyr.y, &gyr.z};
                *g[axis] = rate;
                // Turn both reference directions about the chosen axis.
                auto turn = [&](vec v) {
                    switch (axis) {
                        case 0:
                            return vec{v.x, c * v.y - s * v.z, s * v.y + c * v.z};
                        case 1:
                            return vec{c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
                        default:
                            return vec{c * v.x - s * v.y, s * v.x + c * v.y, v.z};
                    }
                };
                acc = turn(acc);
                mag = turn(mag);
                acc.x += noise;
                mag.z -= noise;
                angle -= rate * static_cast<double>(gap) * 0.017453292519943295;
            }
            if (poison && (r >> 24) == 0) acc.y = NASTY[16 + (r >> 6) % 4];
            DoUpdate(static_cast<UpdateEntry>((r >> 4) % 4), acc, gyr, mag, gap);
            CheckInvariants(accepted_);
            if (calibrate && ((r >> 10) & 31) == 0) {
                switch ((r >> 16) % 3) {
                    case 0:
                        SetIdentity();
                        break;
                    case 1:
                        TV_SetIdentity();
                        break;
                    default:
                        SetIdentityAccordingToRecords();
                        break;
                }
                CheckInvariants(accepted_);
            }
        }
    }

    void SetReference(Op op) {
        vec v;
        vecf vf = {};
        if (op == OP_SET_ACC_IDENTITY_F || op == OP_SET_MAG_IDENTITY_F) {
            vf = ReadVecf(ROLE_OTHER);
            v = Widen(vf);
        } else {
            v = ReadVec(ROLE_OTHER);
        }
        const bool acc =
            op == OP_SET_ACC_IDENTITY || op == OP_SET_ACC_IDENTITY_F || op == OP_TV_SET_ACC_IDENTITY;
        const vec before = acc ? AccIdentity : MagIdentity;
        switch (op) {
            case OP_SET_ACC_IDENTITY:
                SetAccIdentity(v);
                break;
            case OP_SET_MAG_IDENTITY:
                SetMagIdentity(v);
                break;
            case OP_SET_ACC_IDENTITY_F:
                SetAccIdentity_f(vf);
                break;
            case OP_SET_MAG_IDENTITY_F:
                SetMagIdentity_f(vf);
                break;
            case OP_TV_SET_ACC_IDENTITY:
                TV_SetAccIdentity(v);
                break;
            default:
                TV_SetMagIdentity(v);
                break;
        }
        const vec after = acc ? AccIdentity : MagIdentity;
        Require(SameBits(after, InRange(v) ? v : before), "reference setter kept the wrong value");
    }

    void Getters() {
        const Snapshot before;
        const State newest = GetLastState();
        const State second = GetSecondLastState();
        Require(std::memcmp(&newest, state, sizeof newest) == 0, "GetLastState differs from *state");
        Require(std::memcmp(&second, last, sizeof second) == 0, "GetSecondLastState differs from *last");
        Require(
            SameBits(GetAccOld(), AccOld) && SameBits(GetGyrOld(), GyrOld) && SameBits(GetMagOld(), MagOld),
            "held-sample getters differ from the globals");
        Require(Narrowed(GetAccOld_f(), AccOld) && Narrowed(GetGyrOld_f(), GyrOld) &&
                    Narrowed(GetMagOld_f(), MagOld) && Narrowed(TV_GetGyrOld_f(), GyrOld),
                "single-precision held-sample getters are not the narrowed globals");
        Require(SameBits(GetAccIdentity(), AccIdentity) && SameBits(GetMagIdentity(), MagIdentity),
                "reference getters differ from the globals");
        Require(Narrowed(GetAccIdentity_f(), AccIdentity) && Narrowed(GetMagIdentity_f(), MagIdentity) &&
                    Narrowed(TV_GetAccIdentity_f(), AccIdentity) &&
                    Narrowed(TV_GetMagIdentity_f(), MagIdentity),
                "single-precision reference getters are not the narrowed globals");
        const Statef fs[3] = {GetLastState_f(), TV_GetLastState_f(), GetSecondLastState_f()};
        for (int i = 0; i < 3; ++i) {
            const State& d = i < 2 ? *state : *last;
            const Statef& f = fs[i];
            Require(f.reserved0 == d.reserved0 && Narrowed(f.reserved1, d.reserved1) &&
                        Narrowed(f.acc, d.acc) && Narrowed(f.accFiltered, d.accFiltered) &&
                        Narrowed(f.gyr, d.gyr) && Narrowed(f.mag, d.mag) &&
                        Narrowed(f.magFiltered, d.magFiltered) && Narrowed(f.q, d.q) &&
                        Narrowed(f.qSmoothed, d.qSmoothed) && Narrowed(f.variance, d.variance),
                    "single-precision record is not the narrowed record");
        }
        before.RequireUnchanged("a getter changed the library state");
    }

    int ReadCount(int n) {
        const uint8_t b = in_.Byte();
        switch (b % 16) {
            case 0:
                return INT_MIN;
            case 1:
                return INT_MIN + 1;
            case 2:
                return -1;
            case 3:
                return 0;
            case 4:
                return n - 1;
            case 5:
                return n;
            case 6:
                return 100 * n - 1;
            case 7:
                return 100 * n;
            case 8:
                return INT_MAX;
            case 9:
                return INT_MAX - 1;
            case 10:
                return -n;
            case 11:
                return -100 * n - 1;
            case 12:
            case 13:
                return scratchCount_;  // carry on with the window's own counter
            default:
                return in_.Raw<int32_t>();
        }
    }

    // FilterUpdate on a scratch window copied into arrays of exactly n
    // elements, so that any access outside the window hits a redzone.
    void ScratchFilter() {
        const int n = in_.Byte() % (kScratch + 1);
        int count = ReadCount(n);
        const vec v = ReadVec(ROLE_OTHER);
        std::vector<vec> samples(scratchSamples_, scratchSamples_ + n);
        std::vector<double> weights(scratchWeights_, scratchWeights_ + n);
        const int entry = count;
        const Snapshot before;
        const vec out = FilterUpdate(samples.data(), weights.data(), &count, n, v);
        before.RequireUnchanged("FilterUpdate on a scratch window changed the library state");
        if (n <= 0) {
            Require(SameBits(out, v) && count == entry, "FilterUpdate with an empty window did something");
            return;
        }
        if (entry >= 0) {
            const int64_t limit =
                static_cast<int64_t>(n) * 100 < INT_MAX ? static_cast<int64_t>(n) * 100 : INT_MAX;
            Require(count >= 1 && count < limit, "FilterUpdate counter left 1..100n-1");
        }
        std::copy(samples.begin(), samples.end(), scratchSamples_);
        scratchCount_ = count;
    }

    void InitScratchWeights() {
        const int n = in_.Byte() % (kScratch + 1);
        std::vector<double> weights(n, kNaN);
        const Snapshot before;
        InitIntegration(weights.data(), n);
        before.RequireUnchanged("InitIntegration changed the library state");
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            Require(std::isfinite(weights[i]) && weights[i] >= 0.0,
                    "InitIntegration weight not finite and >= 0");
            sum += weights[i];
        }
        Require(n == 0 || std::fabs(sum - 1.0) <= 1e-12, "InitIntegration weights do not sum to 1");
        std::copy(weights.begin(), weights.end(), scratchWeights_);
    }

    void Conversions() {
        const vecf f = ReadVecf(ROLE_OTHER);
        const vec d = ReadVec(ROLE_OTHER);
        const quat q = ReadQuat();
        const quatf qf = {in_.Raw<float>(), in_.Raw<float>(), in_.Raw<float>(), in_.Raw<float>()};
        Require(Widened(ftovec(f), f) && Narrowed(tofvec(d), d) && Widened(ftoquat(qf), qf) &&
                    Narrowed(tofquat(q), q),
                "a precision conversion is not the exact widening or the rounded narrowing");
    }

    void Step(Op op) {
        switch (op) {
            case OP_O0UPDATE:
            case OP_UPDATE:
            case OP_UPDATE_F:
            case OP_TV_UPDATE_F: {
                const vec acc = ReadVec(ROLE_ACC);
                const vec gyr = ReadVec(ROLE_GYR);
                const vec mag = ReadVec(ROLE_MAG);
                DoUpdate(static_cast<UpdateEntry>(op - OP_O0UPDATE), acc, gyr, mag, ReadGap());
                break;
            }
            case OP_STREAM:
                Stream();
                break;
            case OP_SET_IDENTITY:
                SetIdentity();
                break;
            case OP_TV_SET_IDENTITY:
                TV_SetIdentity();
                break;
            case OP_SET_IDENTITY_RECORDS:
                SetIdentityAccordingToRecords();
                break;
            case OP_SET_ACC_IDENTITY:
            case OP_SET_MAG_IDENTITY:
            case OP_SET_ACC_IDENTITY_F:
            case OP_SET_MAG_IDENTITY_F:
            case OP_TV_SET_ACC_IDENTITY:
            case OP_TV_SET_MAG_IDENTITY:
                SetReference(op);
                break;
            case OP_GETTERS:
                Getters();
                break;
            case OP_FORM_QUATERNION: {
                const vec accRef = ReadVec(ROLE_ACC), magRef = ReadVec(ROLE_MAG);
                const vec accNow = ReadVec(ROLE_ACC), magNow = ReadVec(ROLE_MAG);
                const double t = ReadDouble();
                const Snapshot before;
                (void)FormQuaternion(accRef, magRef, accNow, magNow, t);
                before.RequireUnchanged("FormQuaternion changed the library state");
                break;
            }
            case OP_FORM_QUATERNION_Q: {
                const quat q = ReadQuat();
                const vec ref = ReadVec(ROLE_OTHER), meas = ReadVec(ROLE_OTHER);
                const double weight = ReadDouble();
                const Snapshot before;
                (void)FormQuaternion_q(q, ref, meas, weight);
                before.RequireUnchanged("FormQuaternion_q changed the library state");
                break;
            }
            case OP_QUARTER_CIRCLE: {
                const double x = ReadDouble();
                const Snapshot before;
                (void)QuarterCircleIntegration(x);
                before.RequireUnchanged("QuarterCircleIntegration changed the library state");
                break;
            }
            case OP_INIT_INTEGRATION:
                InitScratchWeights();
                break;
            case OP_FILTER_UPDATE:
                ScratchFilter();
                break;
            case OP_SCRATCH_WEIGHT:
                scratchWeights_[in_.Byte() % kScratch] = ReadDouble();
                break;
            case OP_CONVERSIONS:
                Conversions();
                break;
            case OP_COUNT:
                break;
        }
    }

    Input& in_;
    int64_t accepted_ = 0;  // update calls that took a record
    vec previous_[ROLE_COUNT] = {};
    vec scratchSamples_[kScratch] = {};
    double scratchWeights_[kScratch] = {};
    int scratchCount_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loadTimeChecked = (CheckLoadTimeState(), true);
    (void)loadTimeChecked;
    ResetLibrary();
    Input in(data, size);
    Driver(in).Run();
    return 0;
}
