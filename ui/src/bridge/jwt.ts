// jwt/Jwt: checks a token's signature on this machine.
import { bound } from './bound'

/** error: "" when valid, else "malformed", "algorithm", "key" or "mismatch". */
export interface Verification {
  valid: boolean
  error: string
  detail: string
}

export const Jwt = {
  Verify: (token: string, key: string, keyEncoding: 'text' | 'base64' | 'hex') => bound('jwt.Jwt.Verify', token, key, keyEncoding),
}
