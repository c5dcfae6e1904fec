import { describe, expect, it } from 'vitest'
import { decodeToken, keyKind, validity } from './jwt'

// The example JWT of RFC 7519 section 3.1 (an HS256 JWS of RFC 7515 appendix A.1).
const RFC7519 =
  'eyJ0eXAiOiJKV1QiLA0KICJhbGciOiJIUzI1NiJ9.eyJpc3MiOiJqb2UiLA0KICJleHAiOjEzMDA4MTkzODAsDQogImh0dHA6Ly9leGFtcGxlLmNvbS9pc19yb290Ijp0cnVlfQ.dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk'

describe('decoding a token', () => {
  it('reads the example token of the JWT standard', () => {
    const result = decodeToken(RFC7519)
    expect(result.ok).toBe(true)
    if (!result.ok) return
    expect(result.token.header).toEqual({ typ: 'JWT', alg: 'HS256' })
    expect(result.token.payloadText).toBe('{\n  "iss": "joe",\n  "exp": 1300819380,\n  "http://example.com/is_root": true\n}')
    expect(result.token.algorithm).toBe('HS256')
    expect(result.token.times).toEqual([{ claim: 'exp', time: 1300819380000 }])
    expect(validity(result.token, Date.UTC(2026, 0, 1))).toBe('expired')
    expect(validity(result.token, 1300819379000)).toBe('valid')
  })

  it('takes a "Bearer" prefix and line breaks', () => {
    expect(decodeToken(`Bearer ${RFC7519.slice(0, 40)}\n${RFC7519.slice(40)}`).ok).toBe(true)
  })

  it('reads time claims and tells a token not yet valid', () => {
    const part = (v: unknown) => btoa(JSON.stringify(v)).replace(/=+$/, '').replace(/\+/g, '-').replace(/\//g, '_')
    const token = `${part({ alg: 'none' })}.${part({ iat: 1700000000.5, nbf: 2000000000, exp: 2100000000 })}.`
    const result = decodeToken(token)
    expect(result.ok && result.token.times).toEqual([
      { claim: 'iat', time: 1700000000500 },
      { claim: 'nbf', time: 2000000000000 },
      { claim: 'exp', time: 2100000000000 },
    ])
    expect(result.ok && validity(result.token, Date.UTC(2026, 0, 1))).toBe('notYetValid')
  })

  it.each([
    ['', 'jwt.error.empty', undefined],
    ['abc', 'jwt.error.parts', undefined],
    ['a.b.c.d', 'jwt.error.parts', undefined],
    ['a.b.c.d.e', 'jwt.error.encrypted', undefined],
    ['e30.e30.!!', 'jwt.error.base64', 'signature'],
    ['e.e30.', 'jwt.error.base64', 'header'],
    ['e3.e30.', 'jwt.error.json', 'header'],
    ['eyJ.e30.', 'jwt.error.json', 'header'],
    ['_-8.e30.', 'jwt.error.utf8', 'header'],
    ['WzFd.e30.', 'jwt.error.header', 'header'],
    ['e30.eyJhIjo.', 'jwt.error.json', 'payload'],
  ])('refuses %j', (token, errorKey, part) => {
    expect(decodeToken(token)).toEqual(part ? { ok: false, errorKey, part } : { ok: false, errorKey })
  })
})

describe('key kinds', () => {
  it.each([
    ['HS256', 'secret'],
    ['HS512', 'secret'],
    ['RS384', 'publicKey'],
    ['PS256', 'publicKey'],
    ['ES512', 'publicKey'],
    ['none', 'none'],
    ['EdDSA', 'unsupported'],
    ['HS1', 'unsupported'],
  ])('%s needs a %s', (alg, kind) => expect(keyKind(alg)).toBe(kind))
})
