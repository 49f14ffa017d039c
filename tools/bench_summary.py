#!/usr/bin/env python3
"""Gathers what `make bench` measured into one table and build/bench/summary.json.

Reads, from the folder given (build/bench):
  checks.json          the native program's checks of identical results
  native.json          Google Benchmark's output (times per case, with a "min" statistic)
  callgrind.CASE.out   callgrind's instruction counts of one run of each native case
  windows.json         the measuring program's figures under Wine (absent: "not available")
  plans.json           the board planner's figures on seeded deals (lanxi_bench --plans)
  modelled_clears.json the instant clear of the full board on the fake's modelled clocks
                       (lanxi_bench --modelled_clears_out)
Every figure's ratio is value / baseline, so a speed-up of 20x is a ratio of 0.05.
"""
import json
import math
import os
import sys


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def native_times(data):
    """Minimum CPU time per case over the repetitions, in microseconds."""
    times = {}
    for b in (data or {}).get("benchmarks", []):
        if b.get("aggregate_name") != "min":
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
        times[b["run_name"]] = b["cpu_time"] * scale
    return times


def instructions(folder, case):
    path = os.path.join(folder, "callgrind." + case.replace("/", ".") + ".out")
    try:
        with open(path) as f:
            for line in f:
                if line.startswith("totals:") or line.startswith("summary:"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return None


def fmt(x):
    if x is None:
        return "-"
    if isinstance(x, float):
        if x == 0 or math.isnan(x):
            return "%g" % x
        return "%.4g" % x
    return str(x)


def ratio(value, baseline):
    if value is None or baseline in (None, 0):
        return None
    return value / baseline


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    checks = load(os.path.join(folder, "checks.json")) or {}
    times = native_times(load(os.path.join(folder, "native.json")))
    win = load(os.path.join(folder, "windows.json")) or {}
    rows = []

    def add(name, value, unit, baseline=None, goal=None, goal_ratio=None, note="", goal_max=None,
            **extra):
        r = ratio(value, baseline)
        met = None
        if goal_ratio is not None and r is not None:
            met = r <= goal_ratio and extra.get("identical") is not False
        if goal_max is not None and value is not None:
            met = value <= goal_max
        row = {"name": name, "value": value, "unit": unit, "baseline": baseline, "ratio": r,
               "goal": goal, "met": met, "note": note}
        row.update(extra)
        rows.append(row)

    def native_pair(name, case, goal, goal_ratio, note, identical):
        fast, base = times.get(case + "/fast"), times.get(case + "/reference")
        fi, bi = instructions(folder, case + "/fast"), instructions(folder, case + "/reference")
        add(name, fast, "us", base, goal, goal_ratio, note, identical=identical)
        add(name + "_instructions", fi, "instructions", bi, goal, goal_ratio,
            "callgrind, one warm run", identical=identical)

    native_pair("analysis_held", "analysis_held", ">= 20x faster (ratio <= 0.05), identical grid",
                0.05, "full board, reference held; baseline: the literal transcription",
                checks.get("held_identical"))
    native_pair("first_analysis", "first_analysis",
                ">= 10x faster (ratio <= 0.1), identical sizes", 0.1,
                "fresh run, the empty place last in scan order (%s distinct samples before the "
                "reference); baseline: compress2 per sample" % checks.get("sizes_measured", "?"),
                checks.get("first_identical"))
    add("sample_size", times.get("sample_size/fast"), "us", times.get("sample_size/compress2"),
        None, None, "the 209 samples' exact compressed sizes: reused stream vs compress2 "
        "(identical: %s)" % checks.get("sizes_identical"))
    add("no_pair_tick", times.get("no_pair_tick"), "us", None, "report", None,
        "crowded board, %s working-set trim(s) per tick (%s when every blocked walk trimmed; "
        "none made natively)" % (checks.get("tick_trims", "?"), checks.get("tick_trims_per_walk", "?")))
    add("no_pair_tick_instructions", instructions(folder, "no_pair_tick"), "instructions", None,
        "report", None, "callgrind, one warm run")

    na = "not available"
    # The instant clear of 104 pairs against 104 x 10 ms, on simulated time: an exact clock, and
    # Windows' 15.625 ms clock with the fine clock granted and without.
    modelled = {c["name"]: c for c in (load(os.path.join(folder, "modelled_clears.json")) or [])}
    exact = modelled.get("modelled_exact_clear", {}).get("clear_ms")
    for name, goal, goal_ratio in (
            ("modelled_windows_clear", "<= 1.1x 104 x 10 ms", 1.1),
            ("modelled_exact_clear", "report", None),
            ("modelled_windows_clear_not_granted", "report", None)):
        c = modelled.get(name)
        if c is None:
            add(name, None, "ms", None, None, None, na)
            continue
        add(name, c["clear_ms"], "ms", 1040, goal, goal_ratio,
            "%d pairs%s, the first after %d ms, median tick %d us, %.1f area reads a pair; the "
            "same clear on an exact clock %s ms" %
            (c["pairs"], "" if c["cleared"] else " (NOT CLEARED)", c["first_pair_ms"],
             c["median_tick_us"], c["area_reads_a_pair"], fmt(exact)),
            identical=c["cleared"])
    plans = {p["deals"]: p for p in (load(os.path.join(folder, "plans.json")) or [])}
    for deals, key, goal in (("26 kinds", "26", ">= 0.97, or >= 99% of the clearable"),
                             ("36 kinds", "36", ">= 1.6x the first-pair share"),
                             ("practice deals", "practice", ">= 1.6x the first-pair share")):
        p = plans.get(deals)
        if p is None:
            add("plan_clear_" + key, None, "share", None, None, None, na)
            continue
        share, first = p["planner_share"], p["first_pair_share"]
        deep = ""
        if key == "26":
            # Unknown after the deep search too counts as clearable: the share is a floor.
            clearable = share + (p.get("deep_cleared", 0) + p.get("deep_unknown", 0)) / p["count"]
            of_clearable = share / clearable if clearable else 1.0
            met = share >= 0.97 or (p.get("deep_budget", 0) > 0 and of_clearable >= 0.99)
            deep = ("; of the open deals a %d-position search clears %d and leaves %d open: the "
                    "planner clears at least %.3f of the clearable" %
                    (p.get("deep_budget", 0), p.get("deep_cleared", 0), p.get("deep_unknown", 0),
                     of_clearable))
        else:
            met = first > 0 and share >= 1.6 * first
        add("plan_clear_" + key, share, "share", first, goal, None,
            "%d deals, %s: cleared without a reshuffle, planner against the first-pair order "
            "(%.1fx); proven unclearable %.3f, so %.3f unknown" %
            (p["count"], deals, share / first if first else float("nan"),
             p["unclearable_share"], 1 - share - p["unclearable_share"]) + deep,
            unclearable=p["unclearable_share"])
        rows[-1]["met"] = met
        # Processor time of the planning thread: the wall clock of a shared machine counts the
        # other work too (both are reported).
        p99 = p.get("cpu_p99_ms", p["p99_ms"])
        add("plan_time_" + key, p99, "ms p99", None, "<= 50 ms", None,
            "processor time p50 %.3g ms; wall clock p50 %.3g ms, p99 %.3g ms, max %.3g ms; "
            "budget %d positions" % (p.get("cpu_p50_ms", p["p50_ms"]), p["p50_ms"], p["p99_ms"],
                                     p["max_ms"], p["budget"]))
        rows[-1]["met"] = p99 <= 50
    add("no_pair_tick_wine", win.get("tick_us"), "us", win.get("tick_no_trim_us"), "report",
        None, "under Wine with WinOs; baseline: the same tick with trims left out"
        if "tick_us" in win else na, trims=win.get("tick_trims"))
    add("probe_wine", win.get("probe_us"), "us", win.get("snapshot_us"),
        "<= 1/100 of a snapshot", 0.01,
        "ProbeInProgressScreen on the practice game in play; baseline: one whole-window "
        "snapshot" if "probe_us" in win else na, answered=win.get("probe_in_progress"))
    add("f4_latency_wine", win.get("f4_ms"), "ms",
        None if win.get("f4_snapshot_us") is None else win["f4_snapshot_us"] / 1000.0,
        "<= 1.5x a bare snapshot", 1.5,
        "F4 to \"已经开始自动点击\", median of %s presses (the first of the run: %s ms); "
        "baseline: a bare snapshot of the game just before each press; the pace controls "
        "changed (capture and analysis done) after %s ms; the same capture and analysis in "
        "the measuring program: %s us"
        % (win.get("f4_presses"), fmt(win.get("f4_first_ms")), fmt(win.get("f4_controls_ms")),
           fmt(win.get("capture_analysis_us"))) if "f4_ms" in win else na)
    floor = None
    if win.get("clear_pairs") and win.get("timer_period_ms"):
        floor = win["clear_pairs"] * win["timer_period_ms"]
    add("full_clear_wine", win.get("clear_ms"), "ms", floor, "<= 1.15x the floor", 1.15,
        "%s pairs at pace 1, clicked ahead of the game's answers (%s ms a pair); floor: pairs "
        "x the real period of a 1 ms timer (%s ms)"
        % (win.get("clear_pairs"), fmt(win.get("clear_between_pairs_ms")),
           win.get("timer_period_ms")) if "clear_ms" in win else na,
        complete=win.get("clear_complete"))
    add("player_clear_wine", win.get("player_clear_ms"), "ms", floor, "report", None,
        "the same run as lanxi.exe itself paced it: from the run's start to its first no-pair "
        "tick, less one period (that tick comes after the last pair's grace and a fresh board "
        "read); a pair's own parts: two clicks "
        "of %s us each, 10 ms apart (at pace 1 on two ticks; a 10 ms sleep measures %s us)"
        % (fmt(win.get("click_us")), fmt(win.get("sleep10_us")))
        if "player_clear_ms" in win else na)
    add("background_clear_wine", win.get("background_clear_ms"), "ms", win.get("clear_ms"),
        "<= 1.2x the usual mode's clear", 1.2,
        "%s pairs at pace 1 in background mode (clicks posted to the game's window; under Wine "
        "the game prints black, so the board is read from the screen), %s refused; baseline: "
        "the same deal cleared in the usual mode in the same run"
        % (win.get("background_clear_pairs"), win.get("background_clear_refused"))
        if "background_clear_ms" in win else na,
        complete=win.get("background_clear_complete"))
    linked_floor = None
    if win.get("linked_clear_pairs") and win.get("linked_clear_link_ms"):
        linked_floor = (win["linked_clear_pairs"] - 1) * win["linked_clear_link_ms"]
    add("linked_clear_wine", win.get("linked_clear_first_to_last_ms"), "ms", linked_floor,
        "<= 1.2x the floor", 1.2,
        "%s pairs at pace 1, each linked pair shown %s ms before it goes, first to last pair "
        "(%s refused; the next pair %s ms after a removal, median); floor: the gaps between "
        "pairs x the link time"
        % (win.get("linked_clear_pairs"), win.get("linked_clear_link_ms"),
           win.get("linked_clear_refused"), fmt(win.get("linked_clear_follow_ms"))) if "linked_clear_first_to_last_ms" in win else na,
        complete=win.get("linked_clear_complete"), ignored=win.get("linked_clear_ignored"))
    if rows[-1]["met"] is not None and win.get("linked_clear_ignored") is not None:
        rows[-1]["note"] += "; %s clicks ignored during a link (goal: <= 2)" % fmt(
            win["linked_clear_ignored"])
        rows[-1]["met"] = rows[-1]["met"] and win["linked_clear_ignored"] <= 2
    silent_floor = None
    if win.get("silent_clear_pairs") and win.get("silent_clear_link_ms"):
        silent_floor = (win["silent_clear_pairs"] - 1) * win["silent_clear_link_ms"]
    add("silent_clear_wine", win.get("silent_clear_first_to_last_ms"), "ms", silent_floor,
        "<= 1.2x the floor, <= 5 clicks ignored", 1.2,
        "%s pairs at pace 1 on a game that leaves each pair as it was (no link, no selection) "
        "for %s ms, then removes it, ignoring clicks meanwhile; first to last pair (%s clicks "
        "ignored, %s refused); floor: the gaps between pairs x the silent time"
        % (fmt(win.get("silent_clear_pairs")), fmt(win.get("silent_clear_link_ms")),
           fmt(win.get("silent_clear_ignored")), fmt(win.get("silent_clear_refused")))
        if "silent_clear_first_to_last_ms" in win else na,
        complete=win.get("silent_clear_complete"), ignored=win.get("silent_clear_ignored"))
    if rows[-1]["met"] is not None:
        rows[-1]["met"] = rows[-1]["met"] and bool(win.get("silent_clear_complete")) and \
            win.get("silent_clear_ignored", 0) <= 5
    add("drawn_clear_wine", win.get("drawn_clear_ms"), "ms", win.get("clear_ms"),
        "<= 1.1x the same deal without links", 1.1,
        "the same deal on a game that takes each pair at once and goes on taking clicks while "
        "it draws the pair and its link for %s ms (%s pairs, %s refused, %s clicks on emptied "
        "places); baseline: full_clear_wine"
        % (fmt(win.get("drawn_clear_link_ms")), fmt(win.get("drawn_clear_pairs")),
           fmt(win.get("drawn_clear_refused")), fmt(win.get("drawn_clear_no_tile")))
        if "drawn_clear_ms" in win else na, complete=win.get("drawn_clear_complete"))

    def clear_floor(data, pairs_key):
        if data.get(pairs_key) and data.get("timer_period_ms"):
            return data[pairs_key] * data["timer_period_ms"]
        return None

    add("frame_clear_wine", win.get("frame_clear_ms"), "ms", clear_floor(win, "frame_clear_pairs"),
        "<= 1.25x the floor", 1.25,
        "the plain clear's deal on a game that shows its state only at the ticks of a %s ms "
        "frame clock (%s pairs, %s refused, %s on emptied places); floor: pairs x the timer's "
        "period" % (fmt(win.get("frame_ms")), fmt(win.get("frame_clear_pairs")),
                    fmt(win.get("frame_clear_refused")), fmt(win.get("frame_clear_no_tile")))
        if "frame_clear_ms" in win else na, complete=win.get("frame_clear_complete"))
    add("repeat_clear_max_wine", win.get("repeat_clear_max_ms"), "ms",
        clear_floor(win, "repeat_clear_max_pairs"), "<= 1.25x the floor", 1.25,
        "the slowest of %s plain clears back to back; floor: its pairs x the timer's period"
        % fmt(win.get("repeat_clear_runs")) if "repeat_clear_max_ms" in win else na,
        complete=win.get("repeat_clear_complete"))
    add("busy_clear_max_wine", win.get("busy_clear_max_ms"), "ms",
        clear_floor(win, "busy_clear_max_pairs"), "<= 1.5x the floor", 1.5,
        "the slowest of %s plain clears, each with %s busy loops beside it; floor: its pairs x "
        "the timer's period" % (fmt(win.get("busy_clear_runs")), fmt(win.get("busy_clear_busy_loops")))
        if "busy_clear_max_ms" in win else na, complete=win.get("busy_clear_complete"))
    # The same clears by a baseline lanxi.exe in the same make bench (LANXI_BASELINE_BIN).
    base = load(os.path.join(folder, "windows_baseline.json"))
    if base:
        for key, pairs_key in (("clear_ms", "clear_pairs"), ("frame_clear_ms", "frame_clear_pairs"),
                               ("repeat_clear_max_ms", "repeat_clear_max_pairs"),
                               ("busy_clear_max_ms", "busy_clear_max_pairs"),
                               ("drawn_clear_ms", "clear_pairs")):
            ref = base.get("clear_ms") if key == "drawn_clear_ms" else clear_floor(base, pairs_key)
            add("baseline_" + key[:-3] + "_wine", base.get(key), "ms", ref, "report (before)",
                None, "the baseline lanxi.exe on the same game in the same run; baseline column: "
                + ("its own plain clear" if key == "drawn_clear_ms" else "its floor"))
        lf = None
        if base.get("linked_clear_pairs") and base.get("linked_clear_link_ms"):
            lf = (base["linked_clear_pairs"] - 1) * base["linked_clear_link_ms"]
        add("baseline_linked_clear_wine", base.get("linked_clear_first_to_last_ms"), "ms", lf,
            "report (before)", None, "%s clicks ignored during a link"
            % fmt(base.get("linked_clear_ignored")))
        add("baseline_lossy_clear_wine", base.get("lossy_clear_ms"), "ms",
            clear_floor(base, "clear_pairs"), "report (before)", None,
            "%s lost, %s refused, %s on emptied places, cleared: %s"
            % (fmt(base.get("lossy_clear_lost")), fmt(base.get("lossy_clear_refused")),
               fmt(base.get("lossy_clear_emptied", base.get("lossy_clear_no_tile"))),
               base.get("lossy_clear_complete")))
        add("baseline_last_lost_clear_wine", base.get("last_lost_clear_pairs"), "pairs", None,
            "report (before)", None, "%s refused, cleared: %s"
            % (fmt(base.get("last_lost_clear_refused")), base.get("last_lost_clear_complete")))
        sf = None
        if base.get("silent_clear_pairs") and base.get("silent_clear_link_ms"):
            sf = (base["silent_clear_pairs"] - 1) * base["silent_clear_link_ms"]
        add("baseline_silent_clear_wine", base.get("silent_clear_first_to_last_ms"), "ms", sf,
            "report (before)", None, "%s clicks ignored, cleared: %s"
            % (fmt(base.get("silent_clear_ignored")), base.get("silent_clear_complete")))
    lost = win.get("lossy_clear_lost")
    # Clicks on places whose pair had gone (older logs: every click beside a tile).
    emptied = win.get("lossy_clear_emptied", win.get("lossy_clear_no_tile"))
    add("lossy_clear_wine", win.get("lossy_clear_ms"), "ms", floor, "cleared; refused and "
        "clicks on emptied places <= lost clicks", None,
        "a game that loses 5%% of the clicks on its board: %s lost, %s refused, %s clicks on "
        "emptied places (%s beside a tile in all), %s pairs, cleared: %s; baseline: the timer "
        "floor of full_clear_wine"
        % (fmt(lost), fmt(win.get("lossy_clear_refused")), fmt(emptied),
           fmt(win.get("lossy_clear_no_tile")), fmt(win.get("lossy_clear_pairs")),
           win.get("lossy_clear_complete")) if "lossy_clear_ms" in win else na,
        complete=win.get("lossy_clear_complete"), refused=win.get("lossy_clear_refused"),
        emptied=emptied)
    if lost is not None:
        rows[-1]["met"] = bool(win.get("lossy_clear_complete")) and \
            win.get("lossy_clear_refused", 0) <= lost and (emptied or 0) <= lost
    add("last_lost_clear_wine", win.get("last_lost_clear_pairs"), "pairs", None,
        "cleared; at most 1 refused", None,
        "the plain clear's deal on a game that loses the 208th click on its board (the last "
        "pair's second when none goes astray) and shows its selection over the whole tile: "
        "%s lost, %s refused, %s clicks on emptied places, cleared: %s"
        % (fmt(win.get("last_lost_clear_lost")), fmt(win.get("last_lost_clear_refused")),
           fmt(win.get("last_lost_clear_emptied")), win.get("last_lost_clear_complete"))
        if "last_lost_clear_pairs" in win else na, complete=win.get("last_lost_clear_complete"))
    if "last_lost_clear_pairs" in win:
        rows[-1]["met"] = bool(win.get("last_lost_clear_complete")) and \
            win.get("last_lost_clear_refused", 0) <= 1
    add("click_to_picture_wine", win.get("click_to_picture_us"), "us", None, "report", None,
        "from a pair's second click to the cell reads that show the practice game took it "
        "(median of %s pairs, the slowest %s us): the part of each pair no player can save"
        % (fmt(win.get("click_to_picture_pairs")), fmt(win.get("click_to_picture_max_us")))
        if "click_to_picture_us" in win else na)
    add("cell_reads_wine", win.get("cell_reads_us"), "us", win.get("cell_reads_snapshot_us"),
        "<= 1/50 of a snapshot", 0.02,
        "the two cell reads of a tick that confirms its pair (WinOs's AreaReader) on the "
        "practice game in play; baseline: one whole-window snapshot of it, taken in turns"
        if "cell_reads_us" in win else na, readable=win.get("cell_reads_readable"))
    idle = ratio(win.get("idle_cpu_ms"), win.get("idle_wall_ms"))
    add("watch_cpu_wine", win.get("watch_cpu_ms"), "ms CPU", win.get("watch_wall_ms"),
        "a few percent of one core (ratio <= 0.05)", 0.05,
        "lanxi.exe's process CPU time (%s) while the automatic mode watches a game in "
        "progress, its run idle at 10 s a pair; baseline: the wall time, one core's worth; "
        "the same program with the mode off: %s of a core"
        % ("/proc: Wine's GetProcessTimes answers zeros for another process"
           if win.get("watch_cpu_from_proc") else "GetProcessTimes",
           "-" if idle is None else "%.2f%%" % (100 * idle)) if "watch_cpu_ms" in win else na)
    add("watch_background_cpu_wine", win.get("watch_background_cpu_ms"), "ms CPU",
        win.get("watch_background_wall_ms"), "a few percent of one core (ratio <= 0.05)", 0.05,
        "the same watch with 后台模式 on: its probes print the game (under Wine the print is "
        "black, so they read the screen and print again every 5 s)"
        if "watch_background_cpu_ms" in win else na)
    hint_idle = ratio(win.get("hint_idle_cpu_ms"), win.get("hint_idle_wall_ms"))
    add("hint_wait_cpu_wine", win.get("hint_wait_cpu_ms"), "ms CPU", win.get("hint_wait_wall_ms"),
        "at most 2 % of one core (ratio <= 0.02)", 0.02,
        "lanxi.exe's process CPU time while 只提示（不点击） shows its marks on a full board and "
        "waits for the player; baseline: the wall time, one core's worth; the same program "
        "beside the same game with the hint off: %s of a core"
        % ("-" if hint_idle is None else "%.2f%%" % (100 * hint_idle))
        if "hint_wait_cpu_ms" in win else na)
    add("watch_reaction_wine", win.get("watch_reaction_idle_ms"), "ms", None, "within 50 ms",
        None, "the run idle at 10 s a pair: from the game's process ending under the watch loop "
        "to the worker freeing the pace controls (秒杀 enabled), as seen from outside"
        if "watch_reaction_idle_ms" in win else na, goal_max=50)
    add("won_reaction_wine", win.get("watch_reaction_ms"), "ms",
        win.get("watch_probe_sees_ms"), "report", None,
        "at 秒杀: from the game's won event to the pace controls freed; the window's thread "
        "may first finish the run's last fresh board read; baseline: when a back-to-back probe "
        "in the measuring program saw the won screen"
        if "watch_reaction_ms" in win else na)
    for key, goal, note in (
            ("reshuffle_gap", "<= 800 ms", "the automatic mode at 50 ms a pair on the full "
             "deals 21 and 22: from the last pair before a stuck board to the first pair on the "
             "reshuffled one, median; baseline: the baseline build's lanxi.exe, same run"),
            ("slow_reshuffle_gap", "<= 2000 ms", "the same against a game whose confirmation "
             "shows 300 ms late and whose reshuffled tiles move for 500 ms")):
        if key + "_ms" not in win:
            add(key + "_wine", None, "ms", note=na)
            continue
        add(key + "_wine", win.get(key + "_ms"), "ms", win.get("baseline_" + key + "_ms"), goal,
            None, note + "; %d reshuffles (baseline %s), %d clicks on the confirmation's place "
            "without one (baseline %s)"
            % (win.get(key + "_reshuffles", 0), win.get("baseline_" + key + "_reshuffles", "-"),
               win.get(key + "_unseen_confirmations", 0),
               win.get("baseline_" + key + "_unseen_confirmations", "-")),
            goal_max=800 if key == "reshuffle_gap" else 2000)
    add("lanxi_peak_working_set", win.get("peak_working_set_kb"), "KiB", None, "report", None,
        "GetProcessMemoryInfo during the full clear" if "peak_working_set_kb" in win else na)
    add("lanxi_gdi_objects", win.get("gdi_objects"), "objects", None, "report", None,
        "GetGuiResources GR_GDIOBJECTS (peak %s)" % win.get("gdi_objects_peak")
        if "gdi_objects" in win else na, peak=win.get("gdi_objects_peak"))

    with open(os.path.join(folder, "summary.json"), "w") as f:
        json.dump(rows, f, indent=1, ensure_ascii=False)

    line = "%-26s %12s %-13s %12s %9s %9s  %s"
    print(line % ("figure", "value", "unit", "baseline", "ratio", "speed-up", "goal"))
    for r in rows:
        if r["value"] is None and r["note"] == na:
            print("%-26s %s" % (r["name"], na))
            continue
        goal = r["goal"] or ""
        if r["met"] is not None:
            goal += ": met" if r["met"] else ": NOT MET"
        speed = "%.1fx" % (1 / r["ratio"]) if r["ratio"] and r["ratio"] < 1 else ""
        print(line % (r["name"], fmt(r["value"]), r["unit"], fmt(r["baseline"]),
                      fmt(r["ratio"]), speed, goal))
        if r["note"]:
            print("%-26s   %s" % ("", r["note"]))
    for note in win.get("notes", []):
        print("note: " + note)
    bad = [k for k in ("held_identical", "first_identical", "sizes_identical")
           if checks.get(k) is False]
    if bad:
        print("RESULTS DIFFER: " + ", ".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
