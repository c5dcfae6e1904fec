// Lint for the pages: the recommended JavaScript, TypeScript and Vue rules, and the
// project's boundaries: only src/bridge/ touches the transport, and only the clipboard
// module touches the clipboard.
import js from '@eslint/js'
import tseslint from 'typescript-eslint'
import pluginVue from 'eslint-plugin-vue'
import globals from 'globals'

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'test-results/**', 'playwright-report/**', 'src/components.d.ts'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  ...pluginVue.configs['flat/essential'],
  {
    files: ['**/*.vue'],
    languageOptions: { parserOptions: { parser: tseslint.parser } },
    // The type checker finds undefined names, including build-time constants that
    // env.d.ts declares.
    rules: { 'no-undef': 'off' },
  },
  {
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
  {
    files: ['src/**/*.ts', 'src/**/*.vue'],
    ignores: ['src/bridge/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              regex: '(^|/)bridge/(transport|bound)$',
              message: 'Only ui/src/bridge/ reaches the back end directly; import a typed wrapper from src/bridge/.',
            },
          ],
        },
      ],
      'no-restricted-properties': [
        'error',
        { object: 'navigator', property: 'clipboard', message: 'Use the clipboard module (src/bridge/clipboard.ts).' },
      ],
    },
  },
  {
    // Playwright fixtures declare "no fixtures needed" with an empty pattern.
    files: ['e2e/**/*.ts', 'src/**/*.e2e.ts'],
    rules: { 'no-empty-pattern': 'off' },
  },
)
