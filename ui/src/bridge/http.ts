// utils/Http: fetches an address as text through the back end ("" on any failure).
import { call } from './transport'

export const Get = (url: string) => call<string>('utils', 'Http', 'Get', [url])
