#!/usr/bin/env python3
"""Tries every numeric field of the game's tables at each end of its range and
one past it, one field at a time with the others as shipped.

    tools/sweep-ranges.py [--build DIR] [--only NAMES] [--seeds N] [--jobs N]

Each value is edited into a copy of assets/ (for a CSV table, into the field's
column of every row the range covers) and goes two ways:
  - through the data build: an end of the range must build, one past it must be
    refused with the field named; what builds plays a few seeded computer
    matches with the match runner;
  - through the authoring import: the edited file is the loose file beside the
    archives built from the shipped sources; an end of the range must be taken,
    one past it refused with the field named, and the matches play the
    archive's table.
Every match must end within --cap steps with nothing from the sanitizers (run
it with the sanitizer build, as ./test makes it); only a debug switch, which
the shipped game turns off and the authoring build plays as set, may keep a
match going there (NODAMAGE_F hurts nobody). A switch takes any number (all
but 0 are on), so it has no value past its ends. The tuning and rank tables
are tried under both rules (db.ini / DBRankData.csv with the normal rule,
db2.ini / DBRankData2.csv with the slow one).

Prints one line for each field and value that falls short, then a summary;
exits with 1 when anything fell short, 2 when it cannot run.

With --random N, draws N whole tables instead, in turn of the six sources:
every field of the table uniform inside its range (switches stay off, the rank
rows kept in the order the rules demand, a draw the data build refuses drawn
again), and plays --seeds matches of each; --before DIR plays the same tables
with an older build too. One line a table, then how many had a match past
--cap, with their draw and match seeds.

With --set, tries whole combinations instead, each given as comma-separated
FIELD=VALUE (a rank or shot field as FIELD@ROWS=VALUE, ROWS a row, a span 1-8
or * for every row; tuning keys go into both inis, rank fields into both rank
tables): the two readers must agree, and either refuse it naming every field
edited, or take it and play matches that end. --expect refused or taken also
demands that outcome. One line a combination and rule file says which.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INT_MIN, INT_MAX = -2**31, 2**31 - 1
SANITIZER_WORDS = ("runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer")


def read_ranges(databuild):
    out = subprocess.run([databuild, "--ranges"], capture_output=True, text=True, check=True).stdout
    ranges = []
    for line in out.splitlines():
        table, row, column, name, lo, hi, *kind = line.split("\t")
        ranges.append((table, row, column, name, int(lo), int(hi), kind == ["switch"]))
    return ranges


def edit_ini(text, name, value):
    section, key = name.split(".", 1)
    lines, current, done = text.split("\n"), None, False
    for i, line in enumerate(lines):
        bare = line.strip()
        if bare.startswith("["):
            current = bare.strip("[]")
        elif current == section and bare.split("=", 1)[0] == key:
            lines[i] = "%s=%d%s" % (key, value, "\r" if line.endswith("\r") else "")
            done = True
    if not done:
        raise ValueError("no key %s in the ini" % name)
    return "\n".join(lines)


def edit_csv(text, row, column, value):
    lines, data_row = text.split("\n"), 0
    for i, line in enumerate(lines):
        bare = line.rstrip("\r")
        if not bare or (len(bare) >= 2 and bare[1] == "/"):
            continue
        first, _, last = row.partition("-")
        if row == "*" or int(first) <= data_row <= int(last or first):
            cells = bare.split(",")
            cells[column] = str(value)
            lines[i] = ",".join(cells) + line[len(bare):]
        data_row += 1
    return "\n".join(lines)


def sources(table):
    """The source files of a table, each with the rule its matches play."""
    return {"tuning": [("db.ini", False), ("db2.ini", True)],
            "rank": [("DBRankData.csv", False), ("DBRankData2.csv", True)],
            "shot": [("DBShootData.csv", False)],
            "member": [("DBCharData.csv", False)]}[table]


class Sweep:
    def __init__(self, args):
        self.args = args
        self.databuild = os.path.join(args.build, "tools/databuild/databuild")
        self.matchsim = os.path.join(args.build, "tools/matchsim/qorv_matchsim")
        self.work = tempfile.mkdtemp(prefix="qorv_sweep_")
        # The authoring folder every case starts from: the archives and loose
        # files of the shipped sources.
        self.base = os.path.join(self.work, "base")
        os.makedirs(os.path.join(self.base, "data"))
        self.run([self.databuild, self.assets(), os.path.join(self.base, "data"), "--loose"],
                 "the shipped sources")
        # The character pictures' archive, which the game checks at start.
        self.chars = os.path.join(args.build, "game/data/char.qx2")
        shutil.copy(self.chars, os.path.join(self.base, "data"))

    def assets(self):
        return os.path.join(ROOT, "assets")

    def run(self, command, what):
        p = subprocess.run(command, capture_output=True)
        if p.returncode != 0:
            sys.exit("sweep-ranges: %s do not build: %s" % (what, p.stderr.decode("latin-1")))

    def matches(self, folder, slow, authoring):
        command = [self.matchsim, "--data", folder, "--seed", str(self.args.first_seed),
                   "--count", str(self.args.seeds), "--cap", str(self.args.cap)]
        if slow:
            command.append("--slow")
        if authoring:
            command.append("--authoring")
        p = subprocess.run(command, capture_output=True)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")

    def played_badly(self, rc, out, err):
        for line in err.splitlines():
            if any(w in line for w in SANITIZER_WORDS):
                return line.strip()
        if rc == 1:
            stuck = [l.split()[1] for l in out.splitlines() if l.endswith("no end")]
            return "matches of seeds %s did not end within %d steps" % (" ".join(stuck), self.args.cap)
        if rc != 0:
            return "the match runner stopped (status %d): %s" % (rc, err.strip()[-300:])
        return None

    def case(self, table, row, column, name, value, inside, switch):
        """Every shortfall of one value, as lines."""
        said = "%s=%d" % (name, value) + ("" if row == "*" else " (row %s)" % row)
        return self.combination(table, [(row, column, name, value)], said, ["%s is %d;" % (name, value)],
                                inside, switch)[0]

    def combination(self, table, edits, said, names, inside, switch=False):
        """Every shortfall of a set of edits of one table, as lines, and what
        each rule file's readers did with it. With inside None either outcome
        holds as long as both readers agree and a refusal names every field."""
        short, outcomes, expected = [], [], inside
        for source, slow in sources(table):
            where = "%s %s" % (source, said)
            folder = tempfile.mkdtemp(dir=self.work)
            with open(os.path.join(self.assets(), source), "rb") as f:
                text = f.read().decode("latin-1")
            for row, column, name, value in edits:
                if table == "tuning":
                    text = edit_ini(text, name, value)
                else:
                    text = edit_csv(text, row, int(column), value)
            edited = text.encode("latin-1")
            # Through the data build.
            assets = os.path.join(folder, "assets")
            os.makedirs(assets)
            for entry in os.listdir(self.assets()):
                if entry != source:
                    os.symlink(os.path.join(self.assets(), entry), os.path.join(assets, entry))
            with open(os.path.join(assets, source), "wb") as f:
                f.write(edited)
            game = os.path.join(folder, "game")
            os.makedirs(os.path.join(game, "data"))
            shutil.copy(self.chars, os.path.join(game, "data"))
            p = subprocess.run([self.databuild, assets, os.path.join(game, "data")], capture_output=True)
            err = p.stderr.decode("latin-1")
            built = p.returncode == 0
            refusal = err.splitlines()[0] if err else ""
            inside = expected if expected is not None else built
            if inside and not built:
                short.append("%s: the data build refused it: %s" % (where, err.splitlines()[0]))
            elif not inside and (built or any(n not in err for n in names)):
                short.append("%s: the data build %s" % (
                    where, "accepted it" if built else "did not name it: " + err.splitlines()[0]))
            if inside and built:
                bad = self.played_badly(*self.matches(game + "/", slow, False))
                if bad:
                    short.append("%s, built: %s" % (where, bad))
            # Through the authoring import.
            auth = os.path.join(folder, "authoring")
            shutil.copytree(self.base, auth)
            with open(os.path.join(auth, "data", source), "wb") as f:
                f.write(edited)
            rc, out, err = self.matches(auth + "/", slow, True)
            refused = "not used; the match plays" in err
            if inside and refused:
                short.append("%s: the authoring import refused it: %s" % (where, err.splitlines()[0]))
            elif not inside and (not refused or any(n not in err for n in names)):
                short.append("%s: the authoring import %s" % (
                    where, "took it" if not refused else "did not name it"))
            bad = self.played_badly(rc, out, err)
            # A debug switch is played as set only by the authoring build, where
            # NODAMAGE_F=1 hurts nobody and so ends no match, as it is meant to.
            if bad and not (switch and rc == 1):
                short.append("%s, authoring: %s" % (where, bad))
            outcomes.append((source, inside, refusal))
            shutil.rmtree(folder, ignore_errors=True)
        return short, outcomes


RANDOM_SOURCES = [("db.ini", "tuning", False), ("db2.ini", "tuning", True),
                  ("DBRankData.csv", "rank", False), ("DBRankData2.csv", "rank", True),
                  ("DBShootData.csv", "shot", False), ("DBCharData.csv", "member", False)]
ROWS = {"rank": 9, "shot": 21, "member": 168}


def covers(spec, row):
    if spec == "*":
        return True
    first, _, last = spec.partition("-")
    return int(first) <= row <= int(last or first)


def random_table(text, table, ranges, rng):
    """The source text with every field of its table drawn inside its range."""
    mine = [r for r in ranges if r[0] == table and not r[6]]
    if table == "tuning":
        for _, _, _, name, lo, hi, _ in mine:
            text = edit_ini(text, name, rng.randint(lo, hi))
        return text
    values = {}
    for row in range(ROWS[table]):
        for _, spec, column, name, lo, hi, _ in mine:
            if covers(spec, row):
                values[(row, int(column))] = (name, rng.randint(lo, hi))
    if table == "rank":
        # Rows 1..6 rise in shot level, rows 0..6 in walk and dash speed.
        for name, first in (("BP.Lv", 1), ("Spd.WkX", 0), ("Spd.DSX", 0)):
            keys = sorted(k for k, v in values.items() if v[0] == name and first <= k[0] <= 6)
            for k, v in zip(keys, sorted(values[k][1] for k in keys)):
                values[k] = (name, v)
    lines, data_row = text.split("\n"), 0
    for i, line in enumerate(lines):
        bare = line.rstrip("\r")
        if not bare or (len(bare) >= 2 and bare[1] == "/"):
            continue
        cells = bare.split(",")
        for (row, column), (_, v) in values.items():
            if row == data_row:
                cells[column] = str(v)
        lines[i] = ",".join(cells) + line[len(bare):]
        data_row += 1
    return "\n".join(lines)


def try_random_tables(sweep, ranges, args):
    before = None
    if args.before:
        before = (os.path.join(args.before, "tools/databuild/databuild"),
                  os.path.join(args.before, "tools/matchsim/qorv_matchsim"))

    def play(label, programs, assets, folder, slow, said, stuck):
        databuild, matchsim = programs
        game = tempfile.mkdtemp(dir=folder)
        os.makedirs(os.path.join(game, "data"))
        shutil.copy(sweep.chars, os.path.join(game, "data"))
        p = subprocess.run([databuild, assets, os.path.join(game, "data")], capture_output=True)
        if p.returncode != 0:
            said.append("%snot built: %s" % (label, p.stderr.decode("latin-1").splitlines()[0]))
            return
        command = [matchsim, "--data", game + "/", "--seed", str(args.first_seed), "--count",
                   str(args.seeds), "--cap", str(args.cap)] + (["--slow"] if slow else [])
        p = subprocess.run(command, capture_output=True)
        out, err = p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
        steps = [int(l.split("steps ")[1].split()[0]) for l in out.splitlines() if l.startswith("seed ")]
        late = [l.split()[1] for l in out.splitlines() if l.endswith("no end")]
        bad = [l.strip() for l in err.splitlines() if any(w in l for w in SANITIZER_WORDS)]
        said.append("%slongest %d steps%s%s" % (label, max(steps or [0]),
                                                 ", seeds %s past the cap" % " ".join(late) if late else "",
                                                 ", " + bad[0] if bad else ""))
        stuck.append((label, late, bad))

    def one(i):
        source, table, slow = RANDOM_SOURCES[i % len(RANDOM_SOURCES)]
        folder = tempfile.mkdtemp(dir=sweep.work)
        with open(os.path.join(sweep.assets(), source), "rb") as f:
            shipped = f.read().decode("latin-1")
        assets = os.path.join(folder, "assets")
        shutil.copytree(sweep.assets(), assets)
        said, stuck = [], []
        for tries in range(100):
            draw = args.first_seed * 1000 + i * 100 + tries
            with open(os.path.join(assets, source), "wb") as f:
                f.write(random_table(shipped, table, ranges, random.Random(draw)).encode("latin-1"))
            p = subprocess.run([sweep.databuild, assets, folder, "--check"], capture_output=True)
            if p.returncode == 0:
                break
            # A draw this build refuses is one the older build may have played.
            said.append("draw %d refused: %s" % (draw, p.stderr.decode("latin-1").splitlines()[0]))
            if before:
                play("before (refused here): ", before, assets, folder, slow, said, stuck)
        else:
            return "%s #%d: no draw of 100 keeps the rules" % (source, i), stuck
        said.insert(0, "%s #%d (draw %d)" % (source, i, draw))
        play("", (sweep.databuild, sweep.matchsim), assets, folder, slow, said, stuck)
        if before:
            play("before: ", before, assets, folder, slow, said, stuck)
        shutil.rmtree(folder, ignore_errors=True)
        return "; ".join(said), stuck

    counts = {"": [], "before: ": []}  # a table, or a draw only the older build took
    reports = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for i, (line, stuck) in enumerate(pool.map(one, range(args.random))):
                print(line, flush=True)
                for label, late, bad in stuck:
                    if late:
                        counts["before: " if label else ""].append("#%d (%s)" % (i, " ".join(late)))
                    reports += len(bad)
    finally:
        shutil.rmtree(sweep.work, ignore_errors=True)
    for label in ([""] + (["before: "] if before else [])):
        print("%s%d of the tables%s have a match past %d steps%s" % (
            label or "this build: ", len(counts[label]), " and refused draws" if label else "", args.cap,
            ": " + ", ".join(counts[label]) if counts[label] else ""))
    print("%d sanitizer reports" % reports)
    return 1 if reports else 0


def parse_combination(text, ranges):
    """The table and edits of one --set combination."""
    edits, names, table = [], [], None
    for item in text.split(","):
        field, _, value = item.partition("=")
        field, _, rows = field.partition("@")
        found = [r for r in ranges if r[3] == field and (not rows or rows == "*" or r[1] in ("*", rows) or
                                                          r[1] == "1-8" and rows != "0")]
        if not found or not value.lstrip("-").isdigit():
            sys.exit("sweep-ranges: cannot read %s (FIELD=VALUE, FIELD@ROWS=VALUE)" % item)
        if table not in (None, found[0][0]):
            sys.exit("sweep-ranges: %s: every field of a combination must be of one table" % text)
        table = found[0][0]
        edits.append((rows or found[0][1], found[0][2], field, int(value)))
        names.append(field)
    return table, edits, names


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build/test"),
                        help="build folder holding the data build and the match runner (build/test)")
    parser.add_argument("--only", help="comma-separated field names (Spd.WkX,DBJP.GRV,Etc0,...)")
    parser.add_argument("--seeds", type=int, default=3, help="matches a value plays (3)")
    parser.add_argument("--first-seed", type=int, default=1, help="seed of the first match (1)")
    parser.add_argument("--cap", type=int, default=60000, help="steps a match must end within (60000)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="values tried side by side")
    parser.add_argument("--set", action="append", metavar="FIELD=VALUE,...",
                        help="try this combination instead of the ranges' ends (repeatable)")
    parser.add_argument("--expect", choices=("refused", "taken"), help="the outcome --set must have")
    parser.add_argument("--random", type=int, metavar="N", help="play N random whole tables instead")
    parser.add_argument("--before", metavar="DIR", help="with --random, an older build folder to play them too")
    args = parser.parse_args()
    for program in ("tools/databuild/databuild", "tools/matchsim/qorv_matchsim", "game/data/char.qx2"):
        if not os.path.exists(os.path.join(args.build, program)):
            sys.exit("sweep-ranges: no %s in %s; build it first (./test)" % (program, args.build))
    sweep = Sweep(args)
    ranges = read_ranges(sweep.databuild)
    if args.set:
        return try_combinations(sweep, ranges, args)
    if args.random:
        return try_random_tables(sweep, ranges, args)
    if args.only:
        wanted = set(args.only.split(","))
        unknown = wanted - {r[3] for r in ranges}
        if unknown:
            sys.exit("sweep-ranges: no such field: %s" % ", ".join(sorted(unknown)))
        ranges = [r for r in ranges if r[3] in wanted]
    cases = []
    for table, row, column, name, lo, hi, switch in ranges:
        # A switch takes any number: every value but 0 is on.
        ends = ((lo, True), (hi, True)) if switch else \
            ((lo, True), (hi, True), (lo - 1, False), (hi + 1, False))
        for value, inside in ends:
            if INT_MIN <= value <= INT_MAX:
                cases.append((table, row, column, name, value, inside, switch))
    short = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for lines in pool.map(lambda c: sweep.case(*c), cases):
                for line in lines:
                    print(line, flush=True)
                short += len(lines)
    finally:
        shutil.rmtree(sweep.work, ignore_errors=True)
    print("%d fields, %d values tried through the data build and the authoring import: %s" % (
        len(ranges), len(cases), "all hold" if short == 0 else "%d fell short" % short))
    return 1 if short else 0


def try_combinations(sweep, ranges, args):
    combos = [(text,) + parse_combination(text, ranges) for text in args.set]
    inside = None if args.expect is None else args.expect == "taken"
    short = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = pool.map(lambda c: sweep.combination(c[1], c[2], c[0], c[3], inside), combos)
            for (text, *_), (lines, outcomes) in zip(combos, results):
                for source, taken, refusal in outcomes:
                    print("%s %s: %s" % (source, text, "taken; %d seeds played" % args.seeds
                                         if taken else "refused: " + refusal))
                for line in lines:
                    print(line, flush=True)
                short += len(lines)
    finally:
        shutil.rmtree(sweep.work, ignore_errors=True)
    print("%d combinations: %s" % (len(combos), "all hold" if short == 0 else "%d fell short" % short))
    return 1 if short else 0


if __name__ == "__main__":
    sys.exit(main())
