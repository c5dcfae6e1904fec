// utils/Http: fetches an address as text through the back end ("" on any failure).
import { bound } from './bound'

export const Get = (url: string) => bound('utils.Http.Get', url)
