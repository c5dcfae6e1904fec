// The sidebar's view of the registry: the user's order and hidden choices applied and
// the shared search text.
import { computed, ref } from 'vue'
import { useSettingStore } from '@/stores/setting'
import { entries } from './routes'
import { sortEntries, visibleEntries } from './menu'

/** The sidebar's search text, shared by every view of the menu. */
export const searchText = ref('')

export function useMenu() {
  const setting = useSettingStore()
  const sorted = computed(() => sortEntries(entries, setting.menus))
  const visible = computed(() => visibleEntries(sorted.value, searchText.value))
  return { entries, sorted, visible }
}
