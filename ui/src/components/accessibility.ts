// Accessible names and roles that the component kit leaves out, filled in as its parts
// appear in the document: a select's or number input's inner input takes the name its
// component was given (aria-label on the component), the number input's step buttons
// leave the tab order and the accessibility tree (the arrow keys step the value), an
// unbounded number input says no bound instead of "Infinity", sliders take their
// component's name, the toast list is a status region, and scrolling lists can be
// reached by keyboard. Pages keep naming their controls; this only carries the names
// the kit does not pass on.

const NAMED = '[aria-label], [aria-labelledby]'
const FIELDS = 'input:not([type="hidden"]), textarea, [role="slider"]'

let labelIds = 0

function hasName(el: Element): boolean {
  if (el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby')) return true
  if (el.closest('label')) return true
  const id = el.getAttribute('id')
  return Boolean(id && el.ownerDocument.querySelector(`label[for="${CSS.escape(id)}"]`))
}

function nameField(el: Element) {
  if (hasName(el)) return
  const named = el.parentElement?.closest(NAMED)
  if (named && !named.matches('[role="dialog"], [role="tabpanel"], section, main, body')) {
    for (const attr of ['aria-label', 'aria-labelledby']) {
      const value = named.getAttribute(attr)
      if (value) {
        el.setAttribute(attr, value)
        return
      }
    }
  }
  // A field of a form item is named by the item's label.
  const label = el.closest('.arco-form-item')?.querySelector('.arco-form-item-label')
  if (label) {
    if (!label.id) label.id = `kit-label-${++labelIds}`
    el.setAttribute('aria-labelledby', label.id)
    return
  }
  const placeholder = el.getAttribute('placeholder')
  if (placeholder) el.setAttribute('aria-label', placeholder)
}

function fix(root: Element) {
  // Editors draw their own accessible text areas; they are left alone.
  if (root.closest('.monaco-editor')) return
  const all = (selector: string) => [...(root.matches(selector) ? [root] : []), ...root.querySelectorAll(selector)]
  for (const el of all(FIELDS)) nameField(el)
  for (const el of all('.arco-input-number-step-button')) {
    el.setAttribute('aria-hidden', 'true')
    el.setAttribute('tabindex', '-1')
  }
  for (const el of all('[aria-valuemax="Infinity"]')) el.removeAttribute('aria-valuemax')
  for (const el of all('[aria-valuemin="-Infinity"]')) el.removeAttribute('aria-valuemin')
  for (const el of all('.arco-message-list')) {
    el.setAttribute('role', 'status')
    el.setAttribute('aria-live', 'polite')
  }
  for (const el of all('.arco-virtual-list')) if (!el.hasAttribute('tabindex')) el.setAttribute('tabindex', '0')
}

/** Watches the document and completes what the kit's parts lack as they are added. */
export function installAccessibility(doc: Document = document): MutationObserver {
  fix(doc.body)
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes') {
        // A placeholder or a component's name that changes later (language switch).
        if (record.target instanceof Element) fix(record.target)
        continue
      }
      for (const node of record.addedNodes) if (node instanceof Element) fix(node)
    }
  })
  observer.observe(doc.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['aria-valuemax', 'aria-valuemin'] })
  return observer
}
