// Test data: the program's own tools, in menu order, with every member of their registry
// entries. Besides the registry this is the one place that writes them out, because their
// names, paths and orders are what launchers, saved menus and the page list rely on, and
// the menu rules are shown on them. Tools added later only append to the registry.
export const OWN_TOOLS: [path: string, container: string, name: string, order: number, locale: string, keyword: string, icon: string][] = [
  ['/home', 'home-parent', 'home', -1, 'menu.home', 'home, 首页, 主页, 首頁, 主頁', 'icon-home'],
  [
    '/json',
    'json-editors',
    'json-editor',
    10,
    'menu.json.editor',
    'json, editor, 编辑器, format, 格式化, beautify, 美化, minify, 压缩, minifier, 压缩器, formatter, 格式化器, beautifier, 美化器',
    'icon-code-block',
  ],
  [
    '/sql',
    'sql-editors',
    'sql-editor',
    20,
    'menu.sql.editor',
    'sql, editor, 编辑器, format, 格式化, beautify, 美化, minify, 压缩, minifier, 压缩器, formatter, 格式化器, beautifier, 美化器',
    'icon-code-sandbox',
  ],
  ['/text-diff', 'text-diffs', 'text-diff', 30, 'menu.diff', '文本, 差异, 对比, diff, text, compare', 'icon-copy'],
  ['/cron', 'cron-executors', 'cron-executor', 40, 'menu.cron', 'cron, crontab, 定时任务, 任务调度', 'icon-schedule'],
  ['/base-convert', 'base-converts', 'base-convert', 50, 'menu.base-convert', 'base, 进制, 转换, convert', 'icon-brush'],
  [
    '/timestamp-convert',
    'timestamp-converts',
    'timestamp-convert',
    60,
    'menu.timestamp-convert',
    'timestamp, 时间戳, 转换, convert',
    'icon-calendar-clock',
  ],
  ['/url-coder', 'url-coders', 'url-coder', 70, 'menu.url-coder', 'url, encode, decode, 编码, 解码', 'icon-code'],
  ['/currency', 'currency-converts', 'currency', 80, 'menu.currency', 'coin, currency, 汇率, 转换, convert', 'icon-relation'],
  ['/git-statistic', 'git-statistic', 'git-statistics', 90, 'menu.git-statistic', 'git, statistics, 统计, 代码, code', 'icon-gitlab'],
  ['/regex', 'regex_matching', 'regex', 110, 'menu.regex', 'regex,正则表达式,匹配,match', 'icon-find-replace'],
  ['/base64Image', 'base64Images', 'base64Image', 120, 'menu.base64Image', 'base64Image,Base64图像', 'icon-translate'],
  ['/base64Text', 'base64Texts', 'base64Text', 130, 'menu.base64Text', 'base64Text,Base64文本', 'icon-sync'],
  ['/qrcode', 'qrcode_generators', 'qrcode', 140, 'menu.qrcode', 'qrcode,二维码,生成,generator', 'icon-qrcode'],
  ['/xml', 'xml-formats', 'xml-format', 150, 'menu.xml', 'xml, 格式化, 压缩, compress,格式化, format', 'icon-font-xml'],
  ['/sym', 'symmetric-encrypts', 'sym', 160, 'menu.sym', 'sym,对称,加密,解密', 'icon-font-symmetric-encryption'],
]

/** The own tools' page names, in menu order. */
export const OWN_NAMES: readonly string[] = OWN_TOOLS.map((tool) => tool[2])
