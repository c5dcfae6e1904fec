// Page-local state of the main window (never saved): sidebar shown, always on top, tabs.
import { ref } from 'vue'
import type { Tab } from './tabs'

export const sidebarShown = ref(true)
export const alwaysOnTop = ref(false)
export const tabs = ref<Tab[]>([])
