#!/usr/bin/env python3
"""Names the Windows tests that failed only because Wine itself died after
the test had passed: ctest saw the wine process killed by a signal
("***Exception:" in its console line; a crash of the Windows program is an
exit status, "***Failed"), and the test's own output ends in Google Test's
"[  PASSED  ]" line. Exit status 0 when every failed test is such a one,
1 otherwise: a real failure is never run again and forgiven.
    wine-crashed-after-pass.py CTEST_CONSOLE_LOG CTEST_JUNIT_XML"""
import re
import sys
import xml.etree.ElementTree as ET

console, junit = sys.argv[1], sys.argv[2]
killed = set()
with open(console, encoding="utf-8", errors="replace") as log:
    for line in log:
        found = re.search(r"Test +#\d+: (\S+) \.*\*\*\*Exception:", line)
        if found:
            killed.add(found.group(1))
failed, wine_deaths = 0, []
for case in ET.parse(junit).getroot().iter("testcase"):
    if case.get("status") != "fail":
        continue
    failed += 1
    out = case.findtext("system-out") or ""
    name = case.get("name")
    if name in killed and "[  PASSED  ]" in out and "[  FAILED  ]" not in out:
        wine_deaths.append(name)
for name in wine_deaths:
    print(name)
sys.exit(0 if failed and len(wine_deaths) == failed else 1)
