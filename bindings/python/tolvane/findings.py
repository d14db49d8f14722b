"""What the check finds and what a run warns of, as Python objects and
warnings, in the tool's words with its fixes as keywords."""
import json
import warnings
from dataclasses import dataclass
from typing import Any, Dict, Iterable, Optional, Tuple

from .options import format_keywords, keywords_of


class RecordingWarning(UserWarning):
    """What a read, replay or check of a recording warns of, as the replay
    tool would: units that look wrong, refused rows, an implausible rate."""


@dataclass(frozen=True)
class Finding:
    """One thing the check found, or a run warns of. fix is the tool's
    wording (command-line options, or advice); fix_keywords the same options
    as keywords of read_recording and replay, or None when the fix is not
    options alone. alternative is a second fix where the data cannot tell
    which is right (a mirrored frame: the gyroscope's axes, or the other two
    sensors'), else ''."""
    code: str
    severity: str  # 'error', 'warning' or 'info'
    message: str
    fix: str
    fix_keywords: Optional[Dict[str, Any]]
    alternative: str = ""
    alternative_keywords: Optional[Dict[str, Any]] = None

    def __str__(self) -> str:
        fix = format_keywords(self.fix_keywords) if self.fix_keywords else self.fix
        if self.alternative:
            fix += "; or: " + (format_keywords(self.alternative_keywords) if self.alternative_keywords
                               else self.alternative)
        return "%s %s: %s%s" % (self.severity, self.code, self.message, "; fix: " + fix if fix else "")


@dataclass(frozen=True)
class CheckReport:
    """The check's report. estimates holds the check's estimates with the
    command line's JSON names (gap_median and rate_hz in gap units and Hz,
    gyro_bias in fed units ...), None where the data do not decide them."""
    ok: bool  # no finding of severity 'error'
    rows: int
    accepted: int
    estimates: Dict[str, Any]
    findings: Tuple[Finding, ...]


def finding_of(item: Dict[str, Any]) -> Finding:
    fix, alternative = item.get("fix", ""), item.get("alternative", "")
    return Finding(item["code"], item["severity"], item["message"], fix, keywords_of(fix), alternative,
                   keywords_of(alternative))


def findings_of(text: Optional[str]) -> Tuple[Finding, ...]:
    return tuple(finding_of(item) for item in json.loads(text or "[]"))


def report_of(text: str) -> CheckReport:
    report = json.loads(text)
    return CheckReport(ok=report["ok"], rows=report["rows"], accepted=report["accepted"],
                       estimates=report["estimates"], findings=tuple(finding_of(f) for f in report["findings"]))


# Of the check's findings, those a replay or a read warns of besides errors.
WARNED_CHECK_CODES = ("refused-rows",)
# What a run says that is a result rather than a warning (Recording.gyro_bias_note).
NOTE_CODES = ("gyro-bias-auto",)


def warned(run: Iterable[Finding], report: Optional[CheckReport]) -> Tuple[Finding, ...]:
    """What a run warns of: everything it says of its own, then of the check's
    findings those of severity 'error' and the refused rows."""
    checked = report.findings if report else ()
    own = [f for f in run if f.code not in NOTE_CODES and f not in checked]
    return tuple(own + [f for f in checked if f.severity == "error" or f.code in WARNED_CHECK_CODES])


def warn_of(findings: Iterable[Finding], source: str, stacklevel: int) -> None:
    for finding in findings:
        warnings.warn("%s: %s" % (source, finding), RecordingWarning, stacklevel=stacklevel + 1)
