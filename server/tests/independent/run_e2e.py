#!/usr/bin/python3
"""The independent client against the real server binary, then against nginx.

    run_e2e.py --server build/server/vembrik-server --nginx-conf-dir server/nginx

Development form: the binary serves the files and checks the links (--dev).
Production form: nginx serves the files with the committed locations and
checks the links with secure_link; the binary only signs (--sign-only), with a
key and link secret from the environment, fresh for each run.
"""

import argparse
import os
import secrets
import shutil
import socket
import string
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
CLIENT = os.path.join(HERE, "sound_url_client.py")
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
SOUND_PATH = "word/word_00027.mp3"
ARGS = None  # filled in by main()

sys.path.insert(0, HERE)
import sound_url_client  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, log, seconds=5.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if process.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return True
        except OSError:
            time.sleep(0.02)
    raise RuntimeError("nothing listens on port %d after %.0f s:\n%s" % (port, seconds, read(log)))


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_server(args, log, env=None, ports=1):
    """Starts the binary; args is a function of the chosen port(s). Retries
    when another process took a port between choosing and binding it."""
    for _ in range(5):
        chosen = [free_port() for _ in range(ports)]
        with open(log, "ab") as out:
            process = subprocess.Popen([ARGS.server] + args(*chosen), stdout=out,
                                       stderr=subprocess.STDOUT, env=env)
        if wait_for_port(chosen[0], process, log):
            return process, chosen
        stop(process)
    raise RuntimeError("the server did not start:\n" + read(log))


def get_status(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as reply:
            reply.read()
            return reply.status
    except urllib.error.HTTPError as e:
        return e.code


def tamper_md5(url):
    """The same URL with the first character of the md5 value changed (the
    last one holds padding bits and may decode to the same digest)."""
    parts = urllib.parse.urlsplit(url)
    query = parts.query.split("&")
    for i, field in enumerate(query):
        if field.startswith("md5=") and len(field) > 4:
            value = field[4:]
            other = "B" if value[0] == "A" else "A"
            query[i] = "md5=" + other + value[1:]
            return urllib.parse.urlunsplit(parts._replace(query="&".join(query)))
    raise AssertionError("no md5 value in " + url)


class ClientCases:
    """Shared by both forms; setUpClass provides endpoint, base, env, tree, work."""

    def client(self, *extra, env=None):
        return subprocess.run([PYTHON, CLIENT, "--endpoint", self.endpoint] + list(extra),
                              capture_output=True, text=True, timeout=30,
                              env=env if env is not None else self.env)

    def fetch(self, path):
        out = os.path.join(self.work, "fetched-%s" % secrets.token_hex(4))
        run = self.client(*self.key_args, path, "--out", out, "--print-url")
        self.assertEqual(run.returncode, 0, "client failed: " + run.stderr)
        with open(out, "rb") as f:
            return run.stdout.strip(), f.read()

    def test_word_sound_through_signed_url(self):
        url, body = self.fetch(SOUND_PATH)
        self.assertTrue(url.startswith(self.base + SOUND_PATH + "?"), url)
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(url).query)
        self.assertIn("md5", query)
        self.assertIn("expires", query)
        with open(os.path.join(self.tree, SOUND_PATH), "rb") as f:
            self.assertEqual(body, f.read())

    def test_every_digit_pair(self):
        # Each pair picks one of the four direction combinations; the server's
        # answers bring their own digits, so the way back is covered too.
        key = sound_url_client.check_key(
            sound_url_client.DEV_KEY if self.key_args else self.env["VEMBRIK_CIPHER_KEY"])
        for digits in self.DIGIT_PAIRS:
            try:
                url = sound_url_client.signed_url(self.endpoint, SOUND_PATH, key, 3, 5, digits)
            except sound_url_client.ExchangeError as e:
                self.fail("digits %s: %s" % (digits, e))
            self.assertTrue(url.startswith(self.base + SOUND_PATH + "?md5="), (digits, url))

    def test_tampered_signature_refused(self):
        url, _ = self.fetch(SOUND_PATH)
        self.assertEqual(get_status(url), 200)
        self.assertEqual(get_status(tamper_md5(url)), 403)

    def test_wrong_key_fails_clearly(self):
        env = dict(self.env, VEMBRIK_CIPHER_KEY="Wrong123")
        run = self.client(SOUND_PATH, "--print-url", env=env)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("HTTP 400", run.stderr)

    def test_missing_sound_fails_clearly(self):
        run = self.client(*self.key_args, "word/word_00999.mp3", "--print-url")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("HTTP 404", run.stderr)
        self.assertEqual(run.stdout, "")


def make_tree(base):
    tree = os.path.join(base, "www", "content")
    # The course's layout, which the server checks at start.
    for folder in ("word", "nag", "sen", "settings"):
        os.makedirs(os.path.join(tree, folder))
    with open(os.path.join(tree, "settings", "settings.json"), "w") as f:
        f.write('{"version_ios":"1.0.0","version_and":"1.0.0","isForceUpdate":"false"}')
    # Bytes that are not text, so any re-encoding on the way would show.
    with open(os.path.join(tree, SOUND_PATH), "wb") as f:
        f.write(b"ID3\x03\x00" + bytes(range(256)) * 12 + secrets.token_bytes(301))
    return tree


class DirectBinary(ClientCases, unittest.TestCase):
    DIGIT_PAIRS = ["%02d" % n for n in range(100)]

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vembrik-indie-")
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        cls.tree = make_tree(cls.work)
        cls.env = {k: v for k, v in os.environ.items() if not k.startswith("VEMBRIK_")}
        cls.key_args = ["--dev"]
        cls.process, (port,) = start_server(
            lambda p: ["--root", cls.tree, "--listen", "127.0.0.1:%d" % p,
                       "--public-base", "http://127.0.0.1:%d/content/" % p, "--dev"],
            os.path.join(cls.work, "server.log"), env=cls.env)
        cls.addClassCleanup(stop, cls.process)
        cls.endpoint = "http://127.0.0.1:%d/10" % port
        cls.base = "http://127.0.0.1:%d/content/" % port



NGINX_CONF = """daemon off;
master_process off;
worker_processes 1;
pid {work}/nginx.pid;
error_log {work}/error.log warn;
events {{ worker_connections 64; }}
http {{
    client_body_temp_path {work}/tmp-body;
    proxy_temp_path {work}/tmp-proxy;
    fastcgi_temp_path {work}/tmp-fastcgi;
    uwsgi_temp_path {work}/tmp-uwsgi;
    scgi_temp_path {work}/tmp-scgi;
    include {conf}/vembrik-http.conf;
    upstream vembrik_signer {{ server 127.0.0.1:{signer}; keepalive 8; }}
    server {{
        listen 127.0.0.1:{port};
        server_name localhost;
        root {work}/www;
        set $vembrik_link_secret "{secret}";
        access_log {work}/access.log vembrik;
        include {conf}/vembrik-locations.conf;
    }}
}}
"""


class BehindNginx(ClientCases, unittest.TestCase):
    # nginx only passes the exchange through: the four direction combinations.
    DIGIT_PAIRS = ["00", "01", "10", "11", "98", "89"]

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="vembrik-indie-nginx-")
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        if not ARGS.nginx:
            raise unittest.SkipTest("nginx is not installed (scripts/install-deps installs it)")
        cls.tree = make_tree(cls.work)
        alphabet = string.ascii_letters + string.digits
        key = "".join(secrets.choice(alphabet) for _ in range(8))
        secret = "".join(secrets.choice(alphabet) for _ in range(32))
        cls.env = {k: v for k, v in os.environ.items() if not k.startswith("VEMBRIK_")}
        cls.env["VEMBRIK_CIPHER_KEY"] = key
        cls.key_args = []
        signer_env = dict(cls.env, VEMBRIK_LINK_SECRET=secret)
        log = os.path.join(cls.work, "signer.log")
        for _ in range(5):
            nginx_port = free_port()
            cls.process, (signer_port,) = start_server(
                lambda p: ["--root", cls.tree, "--listen", "127.0.0.1:%d" % p, "--sign-only",
                           "--public-base", "http://127.0.0.1:%d/content/" % nginx_port],
                log, env=signer_env)
            cls.addClassCleanup(stop, cls.process)
            conf = os.path.join(cls.work, "nginx.conf")
            with open(conf, "w") as f:
                f.write(NGINX_CONF.format(work=cls.work, conf=ARGS.nginx_conf_dir,
                                          signer=signer_port, port=nginx_port, secret=secret))
            cls.nginx = subprocess.Popen(
                [ARGS.nginx, "-p", cls.work, "-c", conf, "-e", os.path.join(cls.work, "error.log")],
                stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
            cls.addClassCleanup(stop, cls.nginx)
            if wait_for_port(nginx_port, cls.nginx, os.path.join(cls.work, "error.log")):
                break
            stop(cls.nginx)
            stop(cls.process)
        else:
            raise RuntimeError("nginx did not start:\n" + read(os.path.join(cls.work, "error.log")))
        cls.endpoint = "http://127.0.0.1:%d/10" % nginx_port
        cls.base = "http://127.0.0.1:%d/content/" % nginx_port


    def test_access_log_has_no_signature(self):
        self.fetch(SOUND_PATH)
        # Unbuffered, but written after the answer is sent.
        log = os.path.join(self.work, "access.log")
        end = time.monotonic() + 2
        while "GET /content/" + SOUND_PATH not in read(log) and time.monotonic() < end:
            time.sleep(0.02)
        text = read(log)
        self.assertIn("GET /content/" + SOUND_PATH, text)
        self.assertNotIn("md5=", text)


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--server", required=True, help="the vembrik-server binary")
    p.add_argument("--nginx-conf-dir", required=True, help="the committed nginx files")
    p.add_argument("--nginx", default=shutil.which("nginx", path="/usr/sbin:/usr/bin"))
    ARGS, rest = p.parse_known_args()
    ARGS.server = os.path.abspath(ARGS.server)
    ARGS.nginx_conf_dir = os.path.abspath(ARGS.nginx_conf_dir)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
