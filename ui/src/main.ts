import { createApp } from 'vue'
import { createPinia } from 'pinia'
import '@arco-design/web-vue/es/style/index.css'
import './styles/theme.css'
import './styles/base.css'
import './styles/contrast.css'
import App from './App.vue'
import { router, publishPageList } from './router'
import { i18n, setLocale } from './locales'
import { useSettingStore, loadSettings } from './stores/setting'
import { EventsReady } from './bridge/events'
import { onClipboardUnavailable } from './bridge/browserClipboard'
import { installErrorReport } from './trace'
import { installAccessibility } from './components/accessibility'

async function start() {
  const app = createApp(App)
  const pinia = createPinia()
  installErrorReport(app)
  app.use(pinia).use(i18n).use(router)
  await loadSettings(useSettingStore(pinia), setLocale)
  onClipboardUnavailable(
    (reason) =>
      void import('./composables/toast').then(({ toastError }) => toastError(i18n.global.t('kit.clipboard.unavailable', { reason }))),
  )
  app.mount('#app')
  installAccessibility()
  await publishPageList()
  // A page requested by a launcher at start arrives once the handlers are in place.
  await router.isReady()
  await EventsReady()
}

void start()
