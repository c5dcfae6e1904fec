import { createApp } from 'vue'
import { createPinia } from 'pinia'
import ArcoVue from '@arco-design/web-vue'
import '@arco-design/web-vue/dist/arco.css'
import App from './App.vue'
import { router, publishPageList } from './router'
import { i18n, setLocale } from './locales'
import { useSettingStore, loadSettings } from './stores/setting'
import { EventsReady } from './bridge/events'

async function start() {
  const app = createApp(App)
  const pinia = createPinia()
  app.use(pinia).use(i18n).use(ArcoVue).use(router)
  await loadSettings(useSettingStore(pinia), setLocale)
  app.mount('#app')
  await router.isReady()
  await publishPageList()
  await EventsReady()
}

void start()
