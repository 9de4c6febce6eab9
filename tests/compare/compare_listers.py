#!/usr/bin/env python3
"""The Linux lister and the Windows lister under Wine on one folder.

compare_listers.py folder WORK LINUX_BUILD CMAKE
    builds the Linux lister and the folder's writer in LINUX_BUILD (a Linux
    build of Pellomar) with CMAKE, writes the folder of whole and damaged
    saves into WORK with the fuzz seeds beside them, and compiles the locales
    the comparison runs under into WORK.
compare_listers.py compare WORK LINUX_BUILD LOCALE WINDOWS_LISTER...
    lists that folder with both under LOCALE: WINDOWS_LISTER is the command
    that starts the Windows lister (wine-run, its prefix, pellomar-cli.exe).
    They must end with the same exit code and write the same JSON, line for
    line, but for the date-time text, which each system writes from its own
    locale data; the play-time text is in the locale's language on both
    (Russian from the same translation, the others untranslated). Sorted by
    each column, descending, the values of that column must come in the same
    sequence (saves that tie stay in the order each system lists the folder
    in). The columns are those the Windows lister's help offers for --sort,
    each with the key of the JSON that is its name without letter case and
    underscores.
"""
import difflib
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

DATE_TIME_TEXT = '"date_time_text":'


def linux_lister(linux_build):
    return Path(linux_build) / "src/cli/pellomar-cli"


def make_folder(work, linux_build, cmake):
    # Up to date with the sources, in case the Linux build is older than
    # this one. CMAKE_BUILD_PARALLEL_LEVEL, when set, says how many jobs.
    subprocess.run([cmake, "--build", linux_build, "--target", "pellomar-cli", "write_comparison_folder",
                    "fuzz_seeds"], check=True, stdout=subprocess.DEVNULL)
    saves = work / "saves"
    subprocess.run([Path(linux_build) / "tests/compare/write_comparison_folder", saves], check=True)
    seeds = sorted((Path(linux_build) / "fuzz/seeds").glob("*.save"))
    if not seeds:
        sys.exit(f"compare_listers: no fuzz seeds in {linux_build}/fuzz/seeds")
    for seed in seeds:
        shutil.copy(seed, saves)
    # Wine encodes file names in the C library's character set of LC_CTYPE,
    # so the locales must exist for non-ASCII names to survive: they are
    # compiled here rather than asked of the system.
    locales = work / "locales"
    locales.mkdir(parents=True, exist_ok=True)
    for locale in ("ru_RU", "ja_JP"):
        if not (locales / f"{locale}.UTF-8/LC_CTYPE").is_file():
            subprocess.run(["localedef", "-i", locale, "-f", "UTF-8", locales / f"{locale}.UTF-8"], check=True)
    print(f"{len(list(saves.iterdir()))} saves in {saves}")


def run(command, work, locale):
    """(exit code, standard output) of command under locale, with the
    compiled locales and no LANGUAGE."""
    environment = dict(os.environ, LC_ALL=locale, LOCPATH=str(work / "locales"))
    environment.pop("LANGUAGE", None)
    done = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    return done.returncode, done.stdout.decode("utf-8", errors="replace")


def sort_columns(windows, work):
    """The column names --sort takes, as the lister's help lists them."""
    status, text = run(windows + ["--help"], work, "C.UTF-8")
    found = re.search(r"order the saves by COLUMN: (.*?) \(any letter case\)", " ".join(text.split()))
    if status != 0 or not found:
        sys.exit(f"compare_listers: the Windows lister's help (exit {status}) names no columns:\n{text}")
    return re.split(r", | or ", found.group(1))


def normalized(name):
    return name.replace("_", "").lower()


def fail(message, expected, actual, names):
    difference = list(difflib.unified_diff(expected, actual, *names, lineterm=""))
    print(message, file=sys.stderr)
    print("\n".join(difference[:60]), file=sys.stderr)
    sys.exit(1)


def compare(work, linux_build, locale, windows):
    saves = work / "saves"
    linux = [linux_lister(linux_build)]
    folder = f"Z:{saves}"

    linux_status, linux_json = run(linux + ["--json", saves], work, locale)
    windows_status, windows_json = run(windows + ["--json", folder], work, locale)

    def records(listing):
        return [line for line in listing.splitlines() if not line.lstrip().startswith(DATE_TIME_TEXT)]

    if linux_status != windows_status or records(linux_json) != records(windows_json):
        fail(f"under {locale} the listers differ (exit {linux_status} on Linux, {windows_status} on Windows):",
             records(linux_json), records(windows_json), ("linux.json", "windows.json"))
    listing = json.loads(linux_json)
    if not listing:
        sys.exit(f"compare_listers: under {locale} the Linux lister lists nothing in {saves}")
    print(f"{locale}: {len(listing)} records alike")

    keys = {normalized(key): key for key in listing[0]}
    columns = sort_columns(windows, work)
    for column in columns:
        key = keys.get(normalized(column))
        if key is None:
            sys.exit(f"compare_listers: the JSON has no key for the column {column} (keys: {', '.join(listing[0])})")

        def values(listing):
            return [line.strip() for line in listing.splitlines() if line.lstrip().startswith(f'"{key}":')]

        arguments = ["--json", "--sort", column, "--descending"]
        linux_sorted_status, linux_sorted = run(linux + arguments + [saves], work, locale)
        windows_sorted_status, windows_sorted = run(windows + arguments + [folder], work, locale)
        if (linux_sorted_status, windows_sorted_status) != (linux_status, windows_status):
            sys.exit(f"compare_listers: under {locale}, sorted by {column}, the listers end with exit "
                     f"{linux_sorted_status} on Linux and {windows_sorted_status} on Windows")
        linux_order, windows_order = values(linux_sorted), values(windows_sorted)
        if linux_order != windows_order or len(linux_order) != len(listing):
            fail(f"under {locale} the listers order by {column} differently:", linux_order, windows_order,
                 ("linux.order", "windows.order"))
    print(f"{locale}: the same order by every column ({', '.join(columns)})")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "folder":
        make_folder(Path(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif len(sys.argv) >= 6 and sys.argv[1] == "compare":
        compare(Path(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
