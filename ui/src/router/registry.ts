// The feature registry: every tool page, in menu order. This is the only place that
// knows all of them; each entry lives in its tool's folder.
import home from '@/views/home'
import jsonEditor from '@/views/json-editor'
import sqlEditor from '@/views/sql-editor'
import textDiff from '@/views/text-diff'
import cronExecutor from '@/views/cron-executor'
import baseConvert from '@/views/base-convert'
import timestampConvert from '@/views/timestamp-convert'
import urlCoder from '@/views/url-coder'
import currency from '@/views/currency'
import gitStatistics from '@/views/git-statistics'
import regex from '@/views/regex'
import base64Image from '@/views/base64Image'
import base64Text from '@/views/base64Text'
import qrcode from '@/views/qrcode'
import xmlFormat from '@/views/xml-format'
import sym from '@/views/sym'
import hash from '@/views/hash'
import uuid from '@/views/uuid'
import jwt from '@/views/jwt'
import jsonYaml from '@/views/json-yaml'
import color from '@/views/color'
import htmlEntity from '@/views/html-entity'
import type { ToolEntry } from './types'

export const registry: readonly ToolEntry[] = [
  home,
  jsonEditor,
  sqlEditor,
  textDiff,
  cronExecutor,
  baseConvert,
  timestampConvert,
  urlCoder,
  currency,
  gitStatistics,
  regex,
  base64Image,
  base64Text,
  qrcode,
  xmlFormat,
  sym,
  hash,
  uuid,
  jwt,
  jsonYaml,
  color,
  htmlEntity,
]
