#!/usr/bin/env python3
"""The command line against the tools a terminal user would reach for instead.

    bench/cli/run.py [QUORVANE] [--runs N]

Each case runs the command line and its reference in turns (A B A B ...), after one
warm-up each, and prints both medians and the median of the run-by-run ratios A/B, which
holds when the machine's speed drifts. The inputs are made in a temporary folder:

  small call   1 KB of JSON compressed          vs  python3 -c pass (a Python start)
  json format  20 MB of compact JSON            vs  jq .
  base64       20 MB of random bytes encoded    vs  coreutils base64
  sym encrypt  20 MB, AES-128-CBC, base64       vs  openssl enc -aes-128-cbc -a (file to file)
  git-stats    a synthetic repository counted   vs  one raw git log --numstat pass

Goals: small call <= 3x, json format <= 2x, base64 <= 3x, sym <= 2x, git-stats about
1.0-1.3x (the page's count against the same raw pass).
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def timed(command, stdout_path):
    with open(stdout_path, "wb") as out:
        start = time.perf_counter()
        subprocess.run(command, stdout=out, stderr=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start


def pair(name, a, b, runs, work):
    out = os.path.join(work, "out")
    timed(a, out)
    timed(b, out)
    ta, tb = [], []
    for _ in range(runs):
        ta.append(timed(a, out))
        tb.append(timed(b, out))
    ratios = [x / y for x, y in zip(ta, tb)]
    print(f"{name:12} quorvane {statistics.median(ta) * 1000:8.1f} ms   reference {statistics.median(tb) * 1000:8.1f} ms"
          f"   ratio {statistics.median(ratios):5.2f} (min {min(ratios):.2f}, max {max(ratios):.2f})")


def compact_json(size):
    items, total = [], 0
    rng = random.Random(7)
    while total < size:
        item = {"id": len(items), "name": f"item {rng.randrange(10**6)}", "price": rng.randrange(10**5) / 100,
                "tags": ["a", "bc", "def"][: rng.randrange(4)], "ok": rng.random() < 0.5, "child": {"n": None}}
        text = json.dumps(item, separators=(",", ":"))
        items.append(text)
        total += len(text) + 1
    return "[" + ",".join(items) + "]"


def synthetic_repository(path, commits):
    subprocess.run(["git", "init", "-q", "-b", "main", path], check=True)
    rng = random.Random(11)
    stream = []
    mark = 0
    for i in range(commits):
        mark += 1
        who = rng.randrange(40)
        files = [f"src/f{rng.randrange(300)}.{rng.choice(['ts', 'go', 'py', 'md'])}" for _ in range(3)]
        stream.append(f"commit refs/heads/main\nmark :{mark}\n"
                      f"author Dev {who} <dev{who}@example.com> {1700000000 + i * 60} +0000\n"
                      f"committer Dev {who} <dev{who}@example.com> {1700000000 + i * 60} +0000\n"
                      f"data 8\ncommit {i % 10}\n")
        for f in files:
            body = "".join(f"line {rng.randrange(1000)}\n" for _ in range(rng.randrange(1, 20)))
            stream.append(f"M 644 inline {f}\ndata {len(body)}\n{body}")
        stream.append("\n")
    subprocess.run(["git", "-C", path, "fast-import", "--quiet"], input="".join(stream).encode(), check=True)
    # The page counts the remote branches.
    subprocess.run(["git", "-C", path, "update-ref", "refs/remotes/origin/main", "main"], check=True)


def main():
    args = [a for a in sys.argv[1:]]
    runs = 7
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    exe = os.path.abspath(args[0]) if args else os.path.join(ROOT, "build", "quorvane")
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    env_home = tempfile.mkdtemp(prefix="quorvane-bench-home-")
    os.environ["HOME"] = env_home
    work = tempfile.mkdtemp(prefix="quorvane-bench-cli-")
    try:
        small = os.path.join(work, "small.json")
        with open(small, "w") as f:
            json.dump({f"k{i}": [i, "value", {"x": i}] for i in range(40)}, f, indent=1)
        big = os.path.join(work, "big.json")
        with open(big, "w") as f:
            f.write(compact_json(20 * 1024 * 1024))
        blob = os.path.join(work, "blob.bin")
        with open(blob, "wb") as f:
            f.write(random.Random(3).randbytes(20 * 1024 * 1024))
        text = os.path.join(work, "text.txt")
        with open(text, "w") as f:
            f.write(compact_json(20 * 1024 * 1024))
        repo = os.path.join(work, "repo")
        synthetic_repository(repo, 5000)

        key = "9572".encode().hex() + "00" * 12
        print(f"{runs} runs each, medians; ratio = quorvane / reference")
        pair("small call", [exe, "json", "compress", small], [python, "-c", "pass"], runs, work)
        pair("json format", [exe, "json", "format", big], ["jq", ".", big], runs, work)
        pair("base64", [exe, "base64", "encode", blob], ["base64", blob], runs, work)
        pair("sym encrypt", [exe, "sym", "encrypt", "--key", "9572", "--iv", "9572", text],
             ["openssl", "enc", "-aes-128-cbc", "-a", "-A", "-K", key, "-iv", key, "-in", text,
              "-out", os.path.join(work, "openssl.out")], runs, work)
        pair("git-stats", [exe, "git-stats", repo, "--since", "2000-01-01", "--csv"],
             # The line counter's own pass, as bench/git_statistics runs it.
             ["git", "-C", repo, "--no-pager", "log", "main", "--no-merges", "--numstat",
              "--pretty=format:%x01%aN <%aE>%n@commits%x09%cd%x09%s%x09%H", "--date=format:%Y-%m-%d %H:%M:%S",
              "--since=2000-01-01"],
             runs, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(env_home, ignore_errors=True)


if __name__ == "__main__":
    main()
