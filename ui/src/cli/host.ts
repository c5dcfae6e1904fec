// What the program gives the command line's scripts: files, standard input, text
// decoding and the environment. The program installs it as a global before a script
// runs; the web platform's TextEncoder, TextDecoder, atob and btoa, which the logic
// modules use and a bare script engine lacks, are built on it here.

export interface Host {
  /** The bytes of a file, or of standard input for "-"; throws an Error whose message
   * says why the file cannot be read. */
  readFile(path: string): Uint8Array
  /** UTF-8 bytes as text; invalid sequences become U+FFFD. */
  utf8Decode(bytes: Uint8Array): string
  /** Text as UTF-8 bytes; a lone surrogate becomes U+FFFD. */
  utf8Encode(text: string): Uint8Array
  /** An environment variable, or undefined. */
  env(name: string): string | undefined
  /** Fills the array with bytes of the system's cryptographic random source. */
  randomBytes(bytes: Uint8Array): Uint8Array
  /** Runs a back-end method by its bound name ("sym.Sym.Encrypt") and returns its
   * result; throws an Error with the reason when the call cannot be made. */
  call(method: string, args: unknown[]): unknown
  /** As call, for a method that answers a text: the text's UTF-8 bytes, as the back end
   * made them (a result of many megabytes is neither copied nor widened to a string).
   * A Uint8Array among the arguments goes to a text parameter as its bytes, which must
   * be well-formed UTF-8 (see isUtf8). */
  callBytes(method: string, args: unknown[]): Uint8Array
  /** Whether the bytes are well-formed UTF-8: utf8Encode(utf8Decode(bytes)) gives them
   * back unchanged. */
  isUtf8(bytes: Uint8Array): boolean
}

declare const __quorvaneHost: Host | undefined

export const host: Host = typeof __quorvaneHost !== 'undefined' ? __quorvaneHost : nodeHost()

/** The same host in Node (for unit tests of the command line). */
function nodeHost(): Host {
  const encoder = new TextEncoder()
  const decoder = new TextDecoder()
  return {
    readFile: () => {
      throw new Error('no files in this host')
    },
    utf8Decode: (bytes) => decoder.decode(bytes),
    utf8Encode: (text) => encoder.encode(text),
    env: (name) => (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env[name],
    randomBytes: (bytes) => globalThis.crypto.getRandomValues(bytes),
    call: (method) => {
      throw new Error(`no back end in this host for ${method}`)
    },
    callBytes: (method) => {
      throw new Error(`no back end in this host for ${method}`)
    },
    isUtf8: (bytes) => {
      try {
        new TextDecoder('utf-8', { fatal: true }).decode(bytes)
        return true
      } catch {
        return false
      }
    },
  }
}

function installWebShims() {
  const g = globalThis as Record<string, unknown>
  if (typeof g.TextEncoder === 'undefined') {
    g.TextEncoder = class {
      readonly encoding = 'utf-8'
      encode(text = ''): Uint8Array {
        return host.utf8Encode(String(text))
      }
    }
  }
  if (typeof g.TextDecoder === 'undefined') {
    g.TextDecoder = class {
      readonly encoding = 'utf-8'
      constructor(label = 'utf-8') {
        if (!/^utf-?8$/i.test(label)) throw new RangeError(`unsupported encoding ${label}`)
      }
      decode(input?: ArrayBuffer | ArrayBufferView): string {
        if (!input) return ''
        const bytes =
          input instanceof Uint8Array
            ? input
            : ArrayBuffer.isView(input)
              ? new Uint8Array(input.buffer, input.byteOffset, input.byteLength)
              : new Uint8Array(input)
        const text = host.utf8Decode(bytes)
        // As the web's decoder does by default, a leading byte order mark is dropped.
        return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text
      }
    }
  }
  const u8 = Uint8Array as unknown as {
    fromBase64?: (text: string) => Uint8Array
  }
  if (typeof g.btoa === 'undefined' && u8.fromBase64) {
    g.btoa = (binary: string) => {
      const bytes = new Uint8Array(binary.length)
      for (let i = 0; i < binary.length; i++) {
        const code = binary.charCodeAt(i)
        if (code > 255) throw new Error('The string contains characters outside of the Latin1 range')
        bytes[i] = code
      }
      return (bytes as unknown as { toBase64(): string }).toBase64()
    }
  }
  if (typeof g.atob === 'undefined' && u8.fromBase64) {
    g.atob = (text: string) => {
      // The web's forgiving base64: ASCII white space ignored, padding optional, a last
      // group of a single character an error.
      const data = String(text).replace(/[\t\n\f\r ]+/g, '')
      const unpadded = data.length % 4 === 0 ? data.replace(/={1,2}$/, '') : data
      if (unpadded.length % 4 === 1 || /[^A-Za-z0-9+/]/.test(unpadded)) throw new Error('Invalid character')
      const bytes = u8.fromBase64!(unpadded)
      let binary = ''
      for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000))
      }
      return binary
    }
  }
}

installWebShims()
