"""Prints, from a hyperfine JSON export, each command's median wall time and mean
CPU time (user + system) and how many times faster veltora-cli is on both. The
CPU figures stay meaningful when other work shares the machine."""
import json
import sys

results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours = results["veltora-cli"]
ours_cpu = ours["user"] + ours["system"]
for name, r in results.items():
    cpu = r["user"] + r["system"]
    line = f"  {name:14} median {r['median'] * 1000:7.1f} ms   cpu {cpu * 1000:7.1f} ms"
    if name != "veltora-cli":
        line += f"   veltora-cli is {r['median'] / ours['median']:.2f}x faster (wall), {cpu / ours_cpu:.2f}x (cpu)"
    print(line)
