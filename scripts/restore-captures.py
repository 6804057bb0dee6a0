# clang-tidy 14's renaming rewrites a lambda's capture default ([&], [=]) into the name of the
# variable it renames. This puts back the capture defaults of the committed version (HEAD) on
# every line the working tree changed; scripts/lint.sh --fix runs it from the top of the tree.
import difflib, re, subprocess
files = subprocess.run(['git', 'diff', '--name-only'], capture_output=True, text=True).stdout.split()
cap = re.compile(r'\[[^\[\]]*\]\s*(\(|\{|mutable)')
for f in files:
    old = subprocess.run(['git', 'show', 'HEAD:' + f], capture_output=True, text=True).stdout.splitlines(True)
    new = open(f).read().splitlines(True)
    sm = difflib.SequenceMatcher(None, old, new, autojunk=False)
    out = list(new)
    for tag, i1, i2, j1, j2 in sm.get_opcodes():
        if tag != 'replace' or (i2 - i1) != (j2 - j1):
            continue
        for k in range(i2 - i1):
            o, n = old[i1 + k], new[j1 + k]
            oc = [m.group(0) for m in cap.finditer(o)]
            nc = [m.group(0) for m in cap.finditer(n)]
            if len(oc) == len(nc):
                for a, b in zip(oc, nc):
                    if ('&' in a or '=' in a) and a != b and ('&' not in b and '=' not in b):
                        n = n.replace(b, a, 1)
                out[j1 + k] = n
    open(f, 'w').write(''.join(out))
