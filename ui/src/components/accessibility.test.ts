import { afterEach, describe, expect, it } from 'vitest'
import { installAccessibility } from './accessibility'

const settle = () => new Promise((resolve) => setTimeout(resolve, 0))

describe('kit accessibility completion', () => {
  let observer: MutationObserver | undefined
  afterEach(() => {
    observer?.disconnect()
    document.body.innerHTML = ''
  })

  it('carries names, hides step buttons, drops infinite bounds and marks the toast list', async () => {
    observer = installAccessibility()
    document.body.innerHTML = `
      <span class="arco-select" aria-label="Dialect"><span><input class="arco-select-view-input" id="s"></span></span>
      <span class="arco-input-number"><input role="spinbutton" aria-valuemax="Infinity" aria-valuemin="-Infinity" placeholder="Width">
        <div class="arco-input-number-step-button"></div></span>
      <label>Own <input id="own"></label>
      <div class="arco-slider" aria-labelledby="lbl"><div role="slider"></div></div>
      <ul class="arco-message-list"></ul>
      <div class="arco-form-item"><div><label class="arco-form-item-label">Branch</label></div><div><input id="f"></div></div>
      <div class="monaco-editor"><textarea id="m"></textarea></div>`
    await settle()
    expect(document.querySelector('#s')?.getAttribute('aria-label')).toBe('Dialect')
    const spin = document.querySelector('[role="spinbutton"]')!
    expect(spin.getAttribute('aria-label')).toBe('Width')
    expect(spin.hasAttribute('aria-valuemax') || spin.hasAttribute('aria-valuemin')).toBe(false)
    expect(document.querySelector('.arco-input-number-step-button')?.getAttribute('tabindex')).toBe('-1')
    expect(document.querySelector('#own')?.hasAttribute('aria-label')).toBe(false)
    expect(document.querySelector('[role="slider"]')?.getAttribute('aria-labelledby')).toBe('lbl')
    expect(document.querySelector('.arco-message-list')?.getAttribute('role')).toBe('status')
    expect(document.querySelector('#m')?.hasAttribute('aria-label')).toBe(false)
    const labelledBy = document.querySelector('#f')?.getAttribute('aria-labelledby')
    expect(labelledBy && document.getElementById(labelledBy)?.textContent).toBe('Branch')
  })
})
