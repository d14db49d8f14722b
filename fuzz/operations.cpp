// The operation checks: each operation calls one part of the exported surface
// with decoded operands and checks what the call must have done.
#include "fuzz/operations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/exact_compare.h"
#include "fuzz/invariants.h"
#include "fuzz/ops.h"
#include "tests/harness/listed_readers.h"
#include "tests/harness/listed_values.h"

namespace {

// Runs the exported estimator functions on operations decoded from a fuzz input and aborts when a
// result or a global differs from what the call should have left. RunOperations builds a Driver,
// whose loop takes one byte per operation, hands it to Step and then checks the library's
// invariants. The handlers read their operands from that same input, so the order of reads is part
// of the input format. Two things carry over between operations: the library's globals, which
// accepted_ and the snapshots are compared with, and the driver's own scratch window.
constexpr int kScratch = 16;  // size of the scratch filter window

// The order matters: Step turns an update operation into an entry by its distance from
// OP_O0UPDATE, and Stream casts a number from 0 to 3.
enum UpdateEntry { ENTRY_O0UPDATE, ENTRY_UPDATE, ENTRY_UPDATE_F, ENTRY_TV_UPDATE_F };

class Driver {
public:
    // operands_ wraps the same Input as in_, so bytes read through either one advance a single
    // position.
    explicit Driver(Input& in) : in_(in), operands_(in) {}

    void Run() {
        CheckInvariants(accepted_);
        while (!in_.Empty()) {
            Op op;
            // A byte that DecodeOp rejects is used up without running anything. Each pass takes at
            // least one byte, so the loop ends even though operands read past the end come back as
            // zeros.
            if (DecodeOp(in_.Byte(), &op)) Step(op);
            CheckInvariants(accepted_);
        }
    }

private:
    // One update through the chosen entry, with the intake's bookkeeping
    // checked against what the call must have done.
    void DoUpdate(UpdateEntry entry, vec acc, vec gyr, vec mag, int64_t gap) {
        const bool single = entry == ENTRY_UPDATE_F || entry == ENTRY_TV_UPDATE_F;
        vecf accf = {}, gyrf = {}, magf = {};
        if (single) {
            // Widened by the library's conversion: GCC 12 at -O2 wrongly folds
            // a narrowing and a widening written out in one function into the
            // unchanged double.
            accf = Narrow(acc);
            gyrf = Narrow(gyr);
            magf = Narrow(mag);
            acc = ftovec(accf);
            gyr = ftovec(gyrf);
            mag = ftovec(magf);
        }
        // Judged after the widening above, because the float entries see the narrowed reading and
        // narrowing can move a value across the limit.
        const bool bad = !InRange(acc) || !InRange(gyr) || !InRange(mag);
        const bool taken = !bad && gap > 0;
        // The full copy is only needed where the call must leave things alone.
        std::optional<LibraryState> before;
        if (!taken) before = CaptureLibraryState();
        // Taken before the call, which replaces the held samples with its own; a new record must
        // carry these earlier ones.
        const vec heldAcc = AccOld, heldMag = MagOld;
        const int32_t records = statesNum;
        // Mirrors the library's refused result: the identity until there are two records, then the
        // orientation of the second-newest one. It has to be read now, since an accepted call
        // moves last.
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
        // After an accepted call, state already points at the new record, so its q is what the
        // call must have returned.
        const quat expected = taken ? state->q : refused;
        Require(single ? Narrowed(resultf, expected) : SameBits(result, expected),
                "update returned neither the new record's q nor the refused result");
        // An out-of-range reading is refused before anything is held, so even the held samples
        // must be untouched. A bad gap with good readings gets past this point, because the
        // library stores the samples before it looks at the gap.
        if (bad) {
            RequireUnchanged(*before, "a refused reading changed the library state");
            return;
        }
        Require(SameBits(AccOld, acc) && SameBits(GyrOld, gyr) && SameBits(MagOld, mag) && TimeGapOld == gap,
                "update did not hold this call's samples");
        if (taken) {
            ++accepted_;
            // The gyroscope is left out because the record stores the mean of the held and the
            // current reading, not the held one itself.
            Require(SameBits(state->acc, heldAcc) && SameBits(state->mag, heldMag),
                    "new record does not hold the previous call's samples");
        } else {
            Require(std::memcmp(before->records, States, sizeof States) == 0 && statesNum == records,
                    "a refused time gap changed the history");
        }
    }

    // A run of updates from a small generator: a device turning at a steady
    // rate (or lying still with exact, repeated readings), with ordinary gaps,
    // now and then a refused gap, optionally a poisoned reading and optionally
    // a calibration now and then. Runs long enough to wrap the history ring
    // cheaply.
    void Stream() {
        // An odd count from 1 (byte 0) to 511 (byte 255).
        const int count = 1 + in_.Byte() * 2;
        const uint8_t mode = in_.Byte();
        // The forced low bit keeps the seed from being zero, a value the xorshift generator below
        // would never leave.
        uint32_t seed = in_.Raw<uint32_t>() | 1u;
        // The signed byte gives -8 to 7.9375 in steps of a sixteenth; byte 0xF0 is -16 and so a
        // rate of -1.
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
            // One draw per step decides everything random about it, from different and partly
            // overlapping bits, so the same input replays the same stream.
            const uint32_t r = next();
            // About one step in 64 takes a refused gap from GAPS[6..8]; the others take 10 to 20.
            const int64_t gap =
                (r & 63) == 0 ? GAPS[kGapsRefused + (r >> 6) % 3] : 10 + static_cast<int64_t>((r >> 6) % 11);
            // Uniform between -0.01 and 0.01. A still device gets exactly zero, so its readings
            // repeat bit for bit.
            const double noise =
                still ? 0.0 : (static_cast<double>((r >> 8) & 0xffff) / 65535.0 - 0.5) * 0.02;
            const double c = std::cos(angle), s = std::sin(angle);
            // Both directions start unrotated at each step and are turned by the whole angle, so
            // rounding does not build up in the vectors.
            vec acc = {0.0, -9.8, 0.0}, mag = LoadTimeLibraryState().magIdentity, gyr = {0.0, 0.0, 0.0};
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
                // The fixed directions turn against the device as it sees them, hence the minus. A
                // rate of 1 over a gap of 10 takes off 10 degrees, about 0.1745 radians. The
                // change comes after this step's readings are built, so the first reading is at
                // angle 0.
                angle -= rate * static_cast<double>(gap) * 0.017453292519943295;
            }
            // About one step in 256 gets a NaN or an infinity from NASTY[16..19], which DoUpdate
            // must then see refused.
            if (poison && (r >> 24) == 0) acc.y = NASTY[kNastyNonFinite + (r >> 6) % 4];
            DoUpdate(static_cast<UpdateEntry>((r >> 4) % 4), acc, gyr, mag, gap);
            // Checked at every step, because Run checks only once the whole stream is over and a
            // failure would then be hard to place.
            CheckInvariants(accepted_);
            // About one step in 32 when the mode asks for it, so the following updates fuse
            // against changed references.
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
            vf = operands_.ReadVecf(ROLE_OTHER);
            // The float setters must store the exact widening of what they were given, so the
            // expected value is built from vf.
            v = Widen(vf);
        } else {
            v = operands_.ReadVec(ROLE_OTHER);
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
            // Step passes only the six setter operations, so what is left here is
            // OP_TV_SET_MAG_IDENTITY.
            default:
                TV_SetMagIdentity(v);
                break;
        }
        const vec after = acc ? AccIdentity : MagIdentity;
        // A value in range must be stored as given, without normalising; any other must leave the
        // old reference in place.
        Require(SameBits(after, InRange(v) ? v : before), "reference setter kept the wrong value");
    }

    void Getters() {
        const LibraryState before = CaptureLibraryState();
        // Each reader is compared on its own so that a failure can name it. The early return
        // avoids building the message string for the readers that pass.
        VisitListedReaders([&before](const char* name, auto reader) {
            (void)reader();
            if (FirstDifference(before, CaptureLibraryState()) == nullptr) return;
            RequireUnchanged(
                before, (std::string(name) + " is listed as reading only, but changed the state").c_str());
        });
        // The second pass checks returned values against the snapshot, which still describes the
        // library because the first pass proved that nothing changed.
        VisitListedValues(ViewOf(before), [](const char* name, const char* listed, bool matches) {
            Require(matches, (std::string(name) + " does not return its listed value, " + listed).c_str());
        });
        RequireUnchanged(before, "a getter changed the library state");
    }

    // FilterUpdate on a scratch window copied into arrays of exactly n
    // elements, so that any access outside the window hits a redzone.
    void ScratchFilter() {
        // From 0 to 16 slots; byte 16 gives the full window and byte 17 the empty one.
        const int n = in_.Byte() % (kScratch + 1);
        int count = operands_.ReadCount(n, scratchCount_);
        const vec v = operands_.ReadVec(ROLE_OTHER);
        std::vector<vec> samples(scratchSamples_, scratchSamples_ + n);
        std::vector<double> weights(scratchWeights_, scratchWeights_ + n);
        // FilterUpdate changes count through its pointer, and both checks below depend on the
        // value it started from.
        const int entry = count;
        const LibraryState before = CaptureLibraryState();
        const vec out = FilterUpdate(samples.data(), weights.data(), &count, n, v);
        RequireUnchanged(before, "FilterUpdate on a scratch window changed the library state");
        // An empty window must hand the sample back and leave the counter alone; there is nothing
        // to store, so the scratch state stays too.
        if (n <= 0) {
            Require(SameBits(out, v) && count == entry, "FilterUpdate with an empty window did something");
            return;
        }
        // A negative starting counter gets no range check, though its result is still carried
        // over. For n = 5 the limit is 500, so the counter must end between 1 and 499.
        if (entry >= 0) {
            const int64_t limit =
                static_cast<int64_t>(n) * 100 < INT_MAX ? static_cast<int64_t>(n) * 100 : INT_MAX;
            Require(count >= 1 && count < limit, "FilterUpdate counter left 1..100n-1");
        }
        // Only the first n slots are replaced, so a later call with a larger window also meets
        // older samples, and a carried counter may come from another window size.
        std::copy(samples.begin(), samples.end(), scratchSamples_);
        scratchCount_ = count;
    }

    void InitScratchWeights() {
        const int n = in_.Byte() % (kScratch + 1);
        // Filled with NaN so that a slot InitIntegration fails to write is caught by the
        // finiteness check below.
        std::vector<double> weights(n, kNaN);
        const LibraryState before = CaptureLibraryState();
        InitIntegration(weights.data(), n);
        RequireUnchanged(before, "InitIntegration changed the library state");
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            Require(std::isfinite(weights[i]) && weights[i] >= 0.0,
                    "InitIntegration weight not finite and >= 0");
            sum += weights[i];
        }
        // With no slots the sum stays 0, so the empty window is exempt. The tolerance allows for
        // rounding in the weights and in the addition.
        Require(n == 0 || std::fabs(sum - 1.0) <= 1e-12, "InitIntegration weights do not sum to 1");
        std::copy(weights.begin(), weights.end(), scratchWeights_);
    }

    void Conversions() {
        const vecf f = operands_.ReadVecf(ROLE_OTHER);
        const vec d = operands_.ReadVec(ROLE_OTHER);
        const quat q = operands_.ReadQuat();
        // A braced list is evaluated left to right, so the four floats are taken from the input in
        // member order.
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
                // Each operand is read in its own statement, since the order in which function
                // arguments are evaluated is not fixed. The gap can be read inside the call
                // because no other argument there touches the input.
                const vec acc = operands_.ReadVec(ROLE_ACC);
                const vec gyr = operands_.ReadVec(ROLE_GYR);
                const vec mag = operands_.ReadVec(ROLE_MAG);
                DoUpdate(static_cast<UpdateEntry>(op - OP_O0UPDATE), acc, gyr, mag, operands_.ReadGap());
                break;
            }
            case OP_STREAM:
                Stream();
                break;
            case OP_SET_IDENTITY:
                // The calibrations have no check of their own here; Run's invariant check follows
                // them.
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
                // Reference and current vectors share a role, so an input can make accNow repeat
                // or negate accRef, and likewise for the magnetometer.
                const vec accRef = operands_.ReadVec(ROLE_ACC), magRef = operands_.ReadVec(ROLE_MAG);
                const vec accNow = operands_.ReadVec(ROLE_ACC), magNow = operands_.ReadVec(ROLE_MAG);
                const double t = operands_.ReadDouble();
                const LibraryState before = CaptureLibraryState();
                (void)FormQuaternion(accRef, magRef, accNow, magNow, t);
                RequireUnchanged(before, "FormQuaternion changed the library state");
                break;
            }
            case OP_FORM_QUATERNION_Q: {
                const quat q = operands_.ReadQuat();
                // Sharing ROLE_OTHER lets the measurement repeat or negate the reference.
                const vec ref = operands_.ReadVec(ROLE_OTHER), meas = operands_.ReadVec(ROLE_OTHER);
                const double weight = operands_.ReadDouble();
                const LibraryState before = CaptureLibraryState();
                (void)FormQuaternion_q(q, ref, meas, weight);
                RequireUnchanged(before, "FormQuaternion_q changed the library state");
                break;
            }
            case OP_QUARTER_CIRCLE: {
                const double x = operands_.ReadDouble();
                const LibraryState before = CaptureLibraryState();
                (void)QuarterCircleIntegration(x);
                RequireUnchanged(before, "QuarterCircleIntegration changed the library state");
                break;
            }
            case OP_INIT_INTEGRATION:
                InitScratchWeights();
                break;
            case OP_FILTER_UPDATE:
                ScratchFilter();
                break;
            case OP_SCRATCH_WEIGHT: {
                const int slot = in_.Byte() % kScratch;
                // Any double can land here, NaN included, so ScratchFilter checks the counter but
                // not the filtered value for a window that has slots.
                scratchWeights_[slot] = operands_.ReadDouble();
                break;
            }
            case OP_CONVERSIONS:
                Conversions();
                break;
        }
    }

    Input& in_;
    Operands operands_;
    int64_t accepted_ = 0;  // update calls that took a record
    // Kept from one operation to the next, so that filter calls can build on earlier samples and
    // on weights set by other operations.
    vec scratchSamples_[kScratch] = {};
    double scratchWeights_[kScratch] = {};
    int scratchCount_ = 0;
};

}  // namespace

// A new Driver counts accepted updates from zero and checks that count before its first operation,
// so the library's history must be empty on entry.
void RunOperations(Input& in) { Driver(in).Run(); }
