#!/usr/bin/python3
"""Asks the signing service for a sound's URL and downloads the sound.

A second client of the exchange, written apart from the app's code, so that
the server is checked against the protocol rather than against the app's own
reading of it. Standard library only; DES comes from the openssl command line.

    sound_url_client.py --endpoint http://127.0.0.1:8470/10 --dev \
        word/word_00027.mp3 --out word_00027.mp3

The key comes from VEMBRIK_CIPHER_KEY (or --dev for the development key); it
is never taken on the command line, where other users could read it.
"""

import argparse
import base64
import binascii
import os
import secrets
import subprocess
import sys
import urllib.error
import urllib.parse
import urllib.request

DEV_KEY = "Vb1kD3v8"
OPENSSL = "openssl"
TIMEOUT = 10  # seconds, per HTTP request


class ExchangeError(Exception):
    pass


def check_key(key):
    if len(key) != 8 or not key.isascii():
        raise ExchangeError("the cipher key must be 8 ASCII characters")
    return key.encode("ascii")


def des_ecb(data, key, decrypt=False):
    """DES-ECB with PKCS#5 padding (openssl's default) under an 8-byte key."""
    args = [OPENSSL, "enc", "-des-ecb", "-provider", "legacy", "-provider", "default",
            "-K", key.hex(), "-nosalt"]
    if decrypt:
        args.append("-d")
    try:
        run = subprocess.run(args, input=data, capture_output=True, timeout=TIMEOUT)
    except FileNotFoundError:
        raise ExchangeError("openssl is not installed")
    except subprocess.TimeoutExpired:
        raise ExchangeError("openssl did not finish")
    if run.returncode != 0:
        what = "decipher" if decrypt else "encipher"
        # openssl's message names the cause (bad decrypt, unsupported cipher),
        # never the key.
        detail = run.stderr.decode("utf-8", "replace").strip().splitlines()
        raise ExchangeError("openssl could not %s: %s" % (what, detail[0] if detail else "?"))
    return run.stdout


def utf16_units(text):
    raw = text.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(raw[i:i + 2], "little") for i in range(0, len(raw), 2)]


def from_utf16_units(units):
    raw = b"".join(u.to_bytes(2, "little") for u in units)
    return raw.decode("utf-16-le", "surrogatepass")


def direction(digit):
    # Odd digit: upwards; even digit, or anything that is not a digit: downwards.
    return 1 if digit.isdigit() and digit.isascii() and int(digit) % 2 == 1 else -1


def move(units, first, second, shift_even, shift_odd, parity_offset, sign):
    moved = []
    for i, code in enumerate(units):
        even = (i + parity_offset) % 2 == 0
        amount = shift_even if even else shift_odd
        way = direction(first if even else second)
        new = code + sign * way * amount
        if not 0 <= new <= 0xFFFF:
            raise ExchangeError("character %d leaves the 16-bit range when moved" % i)
        moved.append(new)
    return moved


def scramble(path, digits, shift_even, shift_odd):
    first, second = digits
    units = move(utf16_units(path), first, second, shift_even, shift_odd, 0, 1)
    return first + second + from_utf16_units(units)


def unscramble(text, shift_even, shift_odd):
    if len(text) < 2:
        return ""
    units = utf16_units(text)
    first, second = chr(units[0]), chr(units[1])
    # Positions count in the whole answer, so the payload starts at 2 (even).
    return from_utf16_units(move(units[2:], first, second, shift_even, shift_odd, 2, -1))


def request_value(path, key, shift_even, shift_odd, digits=None):
    if digits is None:
        digits = "%d%d" % (secrets.randbelow(10), secrets.randbelow(10))
    text = scramble(path, digits, shift_even, shift_odd)
    try:
        raw = text.encode("utf-8")
    except UnicodeEncodeError:
        raise ExchangeError("the scrambled path is not valid UTF-8 text (a lone surrogate)")
    return base64.b64encode(des_ecb(raw, key)).decode("ascii")


def decode_answer(body, key, shift_even, shift_odd):
    try:
        cipher = base64.b64decode(body.strip(), validate=True)
    except (binascii.Error, ValueError):
        raise ExchangeError("the answer is not Base64")
    if not cipher or len(cipher) % 8:
        raise ExchangeError("the answer is not whole cipher blocks (%d bytes)" % len(cipher))
    plain = des_ecb(cipher, key, decrypt=True)
    try:
        text = plain.decode("utf-8")
    except UnicodeDecodeError:
        raise ExchangeError("the deciphered answer is not UTF-8")
    return unscramble(text, shift_even, shift_odd)


def http(request, what):
    try:
        with urllib.request.urlopen(request, timeout=TIMEOUT) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as e:
        body = e.read()[:200].decode("utf-8", "replace").strip()
        raise ExchangeError("%s: HTTP %d %s" % (what, e.code, body))
    except (urllib.error.URLError, OSError) as e:
        raise ExchangeError("%s: %s" % (what, getattr(e, "reason", e)))


def signed_url(endpoint, path, key, shift_even, shift_odd, digits=None):
    value = request_value(path, key, shift_even, shift_odd, digits)
    form = urllib.parse.urlencode({"data": value}).encode("ascii")
    request = urllib.request.Request(
        endpoint, data=form, method="POST",
        headers={"Content-Type": "application/x-www-form-urlencoded"})
    _, body = http(request, "signing request to " + endpoint)
    try:
        text = body.decode("ascii")
    except UnicodeDecodeError:
        raise ExchangeError("the answer is not Base64")
    url = decode_answer(text, key, shift_even, shift_odd)
    if not url:
        raise ExchangeError("the service answered an empty URL")
    scheme = urllib.parse.urlsplit(url).scheme
    if scheme not in ("http", "https"):
        raise ExchangeError("the answer is not an http(s) URL: %r" % url[:200])
    return url


def fetch(url, out):
    # The URL carries a signature: name only its path in messages.
    shown = urllib.parse.urlsplit(url).path
    _, body = http(urllib.request.Request(url), "download of " + shown)
    tmp = out + ".part"
    with open(tmp, "wb") as f:
        f.write(body)
    os.replace(tmp, out)
    return len(body)


def main(argv):
    p = argparse.ArgumentParser(description="Fetch a sound through a signed URL.")
    p.add_argument("path", help='relative sound path, e.g. "word/word_00027.mp3"')
    p.add_argument("--endpoint", required=True, help="the signing service, e.g. http://host/10")
    p.add_argument("--out", help="where to save the sound; without it only the URL is printed")
    p.add_argument("--print-url", action="store_true", help="print the signed URL on stdout")
    p.add_argument("--shift-even", type=int, default=3)
    p.add_argument("--shift-odd", type=int, default=5)
    p.add_argument("--dev", action="store_true", help="use the development cipher key")
    p.add_argument("--digits", help="two fixed digits instead of random ones, to replay a case")
    a = p.parse_args(argv)
    if a.shift_even <= 0 or a.shift_odd <= 0:
        p.error("shift amounts must be positive")
    if a.digits is not None and (len(a.digits) != 2 or not a.digits.isdigit()
                                 or not a.digits.isascii()):
        p.error("--digits takes two decimal digits")
    if not a.out and not a.print_url:
        p.error("give --out, --print-url or both")
    key_text = DEV_KEY if a.dev else os.environ.get("VEMBRIK_CIPHER_KEY")
    if not key_text:
        p.error("set VEMBRIK_CIPHER_KEY or pass --dev")
    try:
        key = check_key(key_text)
        url = signed_url(a.endpoint, a.path, key, a.shift_even, a.shift_odd, a.digits)
        if a.print_url:
            print(url, flush=True)
        if a.out:
            size = fetch(url, a.out)
            print("saved %s (%d bytes)" % (a.out, size), file=sys.stderr)
    except ExchangeError as e:
        print("sound_url_client: " + str(e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
