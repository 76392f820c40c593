"""Prints the medians of a hyperfine JSON export and each peer's ratio to veltora-cli."""
import json
import sys

results = json.load(open(sys.argv[1]))["results"]
medians = {r["command"]: r["median"] for r in results}
ours = medians["veltora-cli"]
for name, median in medians.items():
    ratio = "" if name == "veltora-cli" else f"   veltora-cli is {median / ours:.2f}x faster"
    print(f"  {name:14} median {median * 1000:7.1f} ms{ratio}")
