// The program's own icon set: named vector symbols added to the document once, drawn
// elsewhere with <svg><use href="#name"/></svg>. They draw in the current colour, so they
// follow the theme's text colour like the kit's icons.
;(function () {
  var sprite =
    '<svg xmlns="http://www.w3.org/2000/svg" style="position:absolute;width:0;height:0;overflow:hidden" aria-hidden="true">' +
    '<symbol id="xml" viewBox="0 0 1024 1024">' +
    '<path d="M232 96h384l224 224v576a40 40 0 0 1-40 40H232a40 40 0 0 1-40-40V136a40 40 0 0 1 40-40z" fill="none" stroke="currentColor" stroke-width="64" stroke-linejoin="round"/>' +
    '<path d="M600 112v224h224" fill="none" stroke="currentColor" stroke-width="64" stroke-linejoin="round"/>' +
    '<path d="M416 520l-112 112 112 112M608 520l112 112-112 112M552 488l-80 288" fill="none" stroke="currentColor" stroke-width="56" stroke-linecap="round" stroke-linejoin="round"/>' +
    '</symbol>' +
    '<symbol id="symmetric-encryption" viewBox="0 0 1024 1024">' +
    '<path d="M336 456V304a176 176 0 0 1 352 0v152" fill="none" stroke="currentColor" stroke-width="72"/>' +
    '<rect x="212" y="476" width="600" height="448" rx="64" fill="none" stroke="currentColor" stroke-width="72"/>' +
    '<path d="M352 620h304l-72-72M672 780H368l72 72" fill="none" stroke="currentColor" stroke-width="56" stroke-linecap="round" stroke-linejoin="round"/>' +
    '</symbol>' +
    '</svg>'
  function add() {
    if (document.getElementById('xml')) return
    var holder = document.createElement('div')
    holder.innerHTML = sprite
    document.body.insertBefore(holder.firstChild, document.body.firstChild)
  }
  if (document.body) add()
  else document.addEventListener('DOMContentLoaded', add)
})()
