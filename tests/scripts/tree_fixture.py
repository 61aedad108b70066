"""Small source trees for the tests of the tree checks: written into a temporary folder, checked
there by a command, and removed."""
import os
import subprocess
import tempfile


def run_on_tree(files, command):
    """Writes files ({relative path: text}) into a new tree and runs command(root) on it;
    returns (exit code, standard output, standard error)."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        r = subprocess.run(command(root), capture_output=True, text=True)
        return r.returncode, r.stdout, r.stderr
