// @vitest-environment node
// hash and jwt through the real executable: the digests equal Python's hashlib, hmac and
// zlib on the same bytes (files streamed by the back end, standard input too), a token
// reads as the page reads it, and its signature is checked by the back end.
import { spawnSync } from 'node:child_process'
import { mkdirSync } from 'node:fs'
import path from 'node:path'
import { describe, expect, it } from 'vitest'
import { ALGORITHMS } from '@/views/hash/hash'
import { expectFailure, file, quorvane, text, work } from './testkit'

/** "ALGORITHM  value" lines by Python for the bytes of a file. */
function python(name: string, options: { key?: string; format?: string } = {}): string {
  const script = `
import base64, hashlib, hmac, sys, zlib
data = open(sys.argv[1], 'rb').read()
key = bytes.fromhex(sys.argv[2]) if sys.argv[2] != '-' else None
names = {'MD5': 'md5', 'SHA-1': 'sha1', 'SHA-224': 'sha224', 'SHA-256': 'sha256', 'SHA-384': 'sha384',
         'SHA-512': 'sha512', 'SHA3-256': 'sha3_256', 'SHA3-512': 'sha3_512', 'BLAKE2b-512': 'blake2b'}
for name in sys.argv[4:]:
    if name == 'CRC-32':
        if key is not None: continue
        raw = zlib.crc32(data).to_bytes(4, 'big')
    elif key is not None:
        raw = hmac.new(key, data, names[name]).digest()
    else:
        raw = hashlib.new(names[name], data).digest()
    form = sys.argv[3]
    value = base64.b64encode(raw).decode() if form == 'base64' else raw.hex().upper() if form == 'HEX' else raw.hex()
    print(f'{name}  {value}')
`
  const run = spawnSync('/usr/bin/python3', ['-c', script, name, options.key ?? '-', options.format ?? 'hex', ...ALGORITHMS], {
    encoding: 'utf8',
  })
  expect(run.stderr).toBe('')
  return run.stdout
}

describe('hash', () => {
  // Larger than the back end's read chunk, so a file is hashed in several reads.
  const bytes = Buffer.alloc(2.5 * 1024 * 1024 + 7)
  for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 2654435761) >>> 24
  const input = file(bytes)

  it('gives every digest of a file, of "-" and of standard input as Python does', () => {
    const want = python(input)
    expect(want.split('\n')).toHaveLength(ALGORITHMS.length + 1)
    for (const run of [quorvane(['hash', input]), quorvane(['hash', '-'], bytes), quorvane(['hash'], bytes)]) {
      expect({ status: run.status, stderr: run.stderr, stdout: run.stdout.toString() }).toEqual({ status: 0, stderr: '', stdout: want })
    }
    const sha256sum = spawnSync('sha256sum', [input], { encoding: 'utf8' }).stdout.split(' ')[0]
    expect(quorvane(['hash', '--algorithm', 'SHA-256', input]).stdout.toString()).toBe(`SHA-256  ${sha256sum}\n`)
  })

  it.each([
    // Asked out of order: the page's order.
    [['--algorithm', 'SHA-256', '--algorithm', 'MD5'], ['MD5', 'SHA-256'], {}],
    [['--format', 'HEX', '--algorithm', 'CRC-32', '--algorithm', 'BLAKE2b-512'], ['BLAKE2b-512', 'CRC-32'], { format: 'HEX' }],
    [['--format', 'base64'], [...ALGORITHMS], { format: 'base64' }],
    // HMAC leaves CRC-32 out; a hex key may be pasted with spaces and 0x.
    [['--hmac', 'k€y'], [...ALGORITHMS], { key: Buffer.from('k€y').toString('hex') }],
    // An empty key is a key too.
    [['--hmac', ''], [...ALGORITHMS], { key: '' }],
    [['--hmac', '0x0b 0B:ff', '--key-hex', '--format', 'base64'], [...ALGORITHMS], { key: '0b0bff', format: 'base64' }],
  ] as const)('%j', (args, algorithms, options) => {
    const small = file('The quick brown fox jumps over the lazy dog')
    const want = python(small, options)
      .split('\n')
      .filter((line) => algorithms.some((a) => line.startsWith(`${a}  `)))
      .join('\n')
    expect(quorvane(['hash', ...args, small]).stdout.toString()).toBe(`${want}\n`)
  })

  it('hashes an empty input', () => {
    expect(quorvane(['hash', '--algorithm', 'SHA-256', '--algorithm', 'CRC-32']).stdout).toEqual(
      text('SHA-256  e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\nCRC-32  00000000'),
    )
  })

  it.each([
    [[path.join(work, 'missing')], 1, /^hash: The file cannot be opened: No such file or directory\n$/],
    [
      [(mkdirSync(path.join(work, 'folder'), { recursive: true }), path.join(work, 'folder'))],
      1,
      /^hash: Only regular files can be hashed: /,
    ],
    [['--hmac', 'xyz', '--key-hex'], 1, /^hash: The key is not valid hexadecimal\n$/],
    [['--algorithm', 'SHA-2'], 2, /"SHA-2" is not one of MD5, SHA-1/],
    [['--format', 'b64'], 2, /"b64" is not one of hex, HEX, base64/],
  ])('%j fails', (args, status, stderr) => expectFailure(quorvane(['hash', ...args], 'x'), status, stderr))
})

// The example token of the JWT standard (an HS256 token) and the key it is signed with.
const RFC7519 =
  'eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9.eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ.dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk'
const RFC7519_KEY = 'AyM1SysPpbyDfgZld3umj1qzKObwVMkoqQ-EstJQLr_T-1qS0gZH75aKtMN3Yj0iPS4hcgUuTwjAzZr1Z9CAow'

describe('jwt', () => {
  const hex = Buffer.from(RFC7519_KEY, 'base64url').toString('hex')
  const decoded = (exp: string) =>
    'Header\n{\n  "typ": "JWT",\n  "alg": "HS256"\n}\n\n' +
    'Payload\n{\n  "iss": "joe",\n  "exp": 1300819380,\n  "http://example.com/is_root": true\n}\n\n' +
    `exp expires: ${exp}\nExpired\n`

  it('decodes as the page shows a token, its times in local time', () => {
    const utc = quorvane(['jwt', 'decode'], `Bearer ${RFC7519.slice(0, 50)}\n${RFC7519.slice(50)}\n`, { TZ: 'UTC' })
    expect({ status: utc.status, stdout: utc.stdout.toString() }).toEqual({ status: 0, stdout: decoded('2011-03-22 18:43:00') })
    expect(quorvane(['jwt', 'decode', file(RFC7519)], '', { TZ: 'Asia/Tokyo' }).stdout.toString()).toBe(decoded('2011-03-23 03:43:00'))
    // No time claims: no times and no standing.
    expect(quorvane(['jwt', 'decode'], 'e30.eyJhIjpbMV19.').stdout.toString()).toBe('Header\n{}\n\nPayload\n{\n  "a": [\n    1\n  ]\n}\n')
  })

  it.each([
    ['', /^jwt: Paste a token\n$/],
    ['a.b.c.d.e', /^jwt: This is an encrypted token \(JWE\)/],
    ['e30.e30.!!', /^jwt: The Signature is not base64url text\n$/],
    ['WzFd.e30.', /^jwt: The header is not a JSON object\n$/],
  ])('refuses %j as the page does', (token, stderr) => {
    expectFailure(quorvane(['jwt', 'decode'], token), 1, stderr)
    expectFailure(quorvane(['jwt', 'verify', '--key', 'k'], token), 1, stderr)
  })

  it.each([
    [['--key', RFC7519_KEY, '--key-encoding', 'base64']],
    [['--key', hex, '--key-encoding', 'hex']],
    // A key file's last line end is not part of the key.
    [['--key-file', file(`${RFC7519_KEY}\n`), '--key-encoding', 'base64']],
  ])('verifies the standard token with %j', (options) => {
    const run = quorvane(['jwt', 'verify', ...options], RFC7519)
    expect({ status: run.status, stderr: run.stderr, stdout: run.stdout.toString() }).toEqual({
      status: 0,
      stderr: '',
      stdout: 'Signature verified\nExpired\n',
    })
  })

  it('verifies a public-key signature read from a PEM file', () => {
    const made = spawnSync(
      '/usr/bin/python3',
      [
        '-c',
        `import jwt
from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import ec
key = ec.generate_private_key(ec.SECP256R1())
print(jwt.encode({"sub": "q"}, key, algorithm="ES256"))
print(key.public_key().public_bytes(serialization.Encoding.PEM, serialization.PublicFormat.SubjectPublicKeyInfo).decode(), end="")`,
      ],
      { encoding: 'utf8' },
    )
    expect(made.stderr).toBe('')
    const [token, ...pem] = made.stdout.split('\n')
    const keyFile = file(pem.join('\n'))
    expect(quorvane(['jwt', 'verify', '--key-file', keyFile, file(token)]).stdout.toString()).toBe('Signature verified\n')
    const forged = token.replace(/\.[^.]*$/, `.${Buffer.alloc(64, 1).toString('base64url')}`)
    expectFailure(quorvane(['jwt', 'verify', '--key-file', keyFile], forged), 1, /^jwt: Invalid signature/)
    expectFailure(quorvane(['jwt', 'verify', '--key', 'a secret'], token), 1, /^jwt: The key cannot be used for this algorithm/)
  })

  it.each([
    [['--key', 'not the key'], 1, /^jwt: Invalid signature/],
    [['--key', 'zz', '--key-encoding', 'hex'], 1, /^jwt: The key cannot be used for this algorithm/],
    [['--key-file', path.join(work, 'missing')], 1, /^jwt: cannot read .*missing: /],
    [[], 2, /^jwt: give the key with either --key or --key-file\nUsage: quorvane jwt/],
    [['--key', 'a', '--key-file', 'b'], 2, /^jwt: give the key with either --key or --key-file\n/],
    [['--key-encoding', 'utf8', '--key', 'a'], 2, /"utf8" is not one of text, base64, hex/],
  ])('verify %j fails', (options, status, stderr) => expectFailure(quorvane(['jwt', 'verify', ...options], RFC7519), status, stderr))

  it('is described by its help', () => {
    const help = quorvane(['jwt', '--help']).stdout.toString()
    for (const word of ['decode', 'verify', '--key-file', '--key-encoding']) expect(help).toContain(word)
    expect(quorvane(['hash', '--help']).stdout.toString()).toMatch(/--algorithm[\s\S]*--hmac[\s\S]*--key-hex[\s\S]*--format/)
  })
})
