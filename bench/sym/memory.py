# Memory of large Sym calls through the browser shell: per-call peak above the resident
# size before the call (VmHWM after clear_refs), and resident size after eight 50 MB
# calls against the idle figure. Usage: python3 bench/sym/memory.py build/quorvane [bytes]
import json, os, re, subprocess, sys, time, urllib.request, tempfile
exe = sys.argv[1]; size = int(sys.argv[2]) if len(sys.argv) > 2 else 50_000_000
home = tempfile.mkdtemp()
env = dict(os.environ, HOME=home, QUORVANE_SHELL="browser", QUORVANE_LISTEN="127.0.0.1:0", QUORVANE_NOTIFY_PORT=str(30000 + os.getpid() % 20000))
p = subprocess.Popen([exe], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
line = ""
while "serving" not in line: line = p.stdout.readline()
m = re.search(r"http://127.0.0.1:(\d+)/\?token=(\S+)", line); port, token = m.group(1), m.group(2)
def status(k):
    for l in open(f"/proc/{p.pid}/status"):
        if l.startswith(k): return int(l.split()[1]) // 1024
def reset_hwm(): open(f"/proc/{p.pid}/clear_refs", "w").write("5")
def call(method, text):
    body = json.dumps({"id": 1, "pkg": "sym", "type": "Sym", "method": method,
        "args": ["AES", text, "1234567890123456", 16, "1234567890123456", "CBC", "PKCS7", "utf8", "base64"]}).encode()
    req = urllib.request.Request(f"http://127.0.0.1:{port}/_bridge/call", data=body, headers={"X-Bridge-Token": token, "Content-Type": "application/json"})
    out = json.loads(urllib.request.urlopen(req, timeout=600).read())
    return json.loads(out["result"])["message"]
time.sleep(1)
idle = status("VmRSS"); print(f"idle RSS {idle} MB")
plain = "a" * size
peaks = []
for i in range(4):
    before = status("VmRSS"); reset_hwm()
    cipher = call("Encrypt", plain)
    peaks.append(status("VmHWM") - before)
    before = status("VmRSS"); reset_hwm()
    back = call("Decrypt", cipher)
    peaks.append(status("VmHWM") - before)
    assert back == plain
time.sleep(1)
after = status("VmRSS")
print(f"input {size/1e6:.0f} MB; per-call peak above start (MB): {peaks}; peak/input max {max(peaks)*1048576/size:.1f}x")
print(f"RSS after 8 calls {after} MB = {after/idle:.2f}x idle")
p.kill()
