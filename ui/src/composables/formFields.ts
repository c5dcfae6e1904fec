// Form-field helpers: a tool page describes its header controls as a list of fields and
// `ToolForm` draws them (labels, selects with search, text inputs with a tip), so every
// page's header looks and behaves the same and the page's rules stay in its logic module.

export interface Option<T = string | number> {
  value: T
  label: string
}

/** Options whose labels are their values. */
export const plainOptions = (values: readonly string[]): Option<string>[] => values.map((value) => ({ value, label: value }))

export interface SelectField<K extends string = string> {
  kind: 'select'
  /** Stable id: the test id is "<prefix>-<id>". */
  id: string
  /** The member of the page's state the control edits. */
  field: K
  /** Message key of the label. */
  label: string
  options: readonly Option[]
}

export interface InputField<K extends string = string> {
  kind: 'input'
  id: string
  field: K
  label: string
  /** Message key of the placeholder. */
  placeholder?: string
  /** Message key of a tip shown in a pop-over from a question mark at the field's end. */
  tip?: string
  /** Message key of the tip's title ("kit.tips" when not given). */
  tipTitle?: string
}

export type FormField<K extends string = string> = SelectField<K> | InputField<K>

/** The fields that are shown: leaves out entries given as false (conditional fields). */
export function shownFields<F>(fields: readonly (F | false | undefined | null)[]): F[] {
  return fields.filter((f): f is F => Boolean(f))
}

/** Picks the named members of a state object: a page's settings are derived, not re-listed. */
export function pick<T extends object, K extends keyof T>(source: T, keys: readonly K[]): Pick<T, K> {
  const out = {} as Pick<T, K>
  for (const key of keys) out[key] = source[key]
  return out
}
