#!/usr/bin/env python3
"""Writes the vector sources of the office tiles' and community cards' pictures (our own artwork:
a tinted ground, soft light and a simple line motif per screen). Render each with render.cpp at
720 x 480 into ../<name>.png."""
import sys

W, H = 720, 480

def ground(top, bottom, glow):
    return f'''<defs>
<linearGradient id="g" x1="1" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>
<radialGradient id="l" cx="0.75" cy="0.2" r="0.7"><stop offset="0" stop-color="{glow}" stop-opacity="0.55"/><stop offset="1" stop-color="{glow}" stop-opacity="0"/></radialGradient>
</defs>
<rect width="{W}" height="{H}" fill="url(#g)"/>
<rect width="{W}" height="{H}" fill="url(#l)"/>
<g fill="none" stroke="#ffffff" stroke-opacity="0.06" stroke-width="2">
<circle cx="620" cy="90" r="140"/><circle cx="620" cy="90" r="200"/><circle cx="80" cy="430" r="160"/></g>'''

S = 'fill="none" stroke="#E9CF98" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"'
F = 'fill="#E9CF98" fill-opacity="0.18"'

def person(x, y, s=1.0):
    return (f'<circle cx="{x}" cy="{y}" r="{34*s}" {S}/>'
            f'<path d="M{x-70*s},{y+140*s} q0,-90 {70*s},-90 q{70*s},0 {70*s},90" {S}/>')

MOTIFS = {
  'office-clients': person(300, 150) + person(430, 170, 0.85) + f'<rect x="230" y="330" width="270" height="16" rx="8" {F}/>',
  'office-opponents': person(250, 150) + person(470, 150) +
      f'<path d="M340 230 l40 0 M350 215 l-12 15 12 15 M370 215 l12 15 -12 15" {S}/>',
  'office-cases': f'<path d="M220 170 h110 l25 25 h145 v180 h-280 z" {S}/><path d="M220 210 h280" {S}/>' +
      f'<rect x="220" y="210" width="280" height="165" {F}/><path d="M330 280 h60 M330 310 h100" {S}/>',
  'office-sessions': f'<rect x="230" y="130" width="260" height="230" rx="18" {S}/><path d="M230 190 h260 M290 110 v40 M430 110 v40" {S}/>' +
      f'<rect x="270" y="220" width="40" height="34" rx="6" {F}/><rect x="340" y="220" width="40" height="34" rx="6" {F}/>' +
      f'<rect x="410" y="220" width="40" height="34" rx="6" {F}/><rect x="270" y="280" width="40" height="34" rx="6" {F}/>',
  'office-tasks': f'<rect x="250" y="110" width="220" height="270" rx="16" {S}/>' +
      ''.join(f'<path d="M285 {y} l14 14 24 -28 M345 {y+2} h90" {S}/>' for y in (170, 235, 300)),
  'office-reports': f'<rect x="210" y="150" width="300" height="200" rx="14" {S}/><path d="M210 165 l150 110 150 -110" {S}/>' +
      f'<rect x="210" y="150" width="300" height="200" rx="14" {F}/>',
  'community-resources': ''.join(f'<rect x="{x}" y="{y}" width="54" height="{h}" rx="6" {S}/>'
                                 for x, y, h in ((230, 140, 230), (295, 120, 250), (360, 160, 210))) +
      f'<path d="M430 160 l60 -18 58 200 -60 18 z" {S}/><path d="M210 375 h330" {S}/>',
  'community-news': f'<rect x="200" y="120" width="320" height="240" rx="14" {S}/><rect x="230" y="160" width="120" height="90" {F}/>' +
      f'<path d="M380 170 h110 M380 205 h110 M380 240 h80 M230 285 h260 M230 320 h200" {S}/>',
  'community-platforms': f'<path d="M210 200 l150 -80 150 80 z" {S}/><path d="M200 370 h320 M215 345 h290" {S}/>' +
      ''.join(f'<path d="M{x} 215 v120" {S}/>' for x in (250, 310, 370, 430, 470)),
  'community-jobs': f'<rect x="210" y="180" width="300" height="180" rx="18" {S}/><path d="M310 180 v-30 q0,-14 14,-14 h72 q14,0 14,14 v30" {S}/>' +
      f'<path d="M210 250 h300" {S}/><rect x="340" y="235" width="40" height="30" rx="6" {F}/>',
}

GROUNDS = {
  'office-clients': ('#2B4366', '#101B2E', '#6F8FBF'),
  'office-opponents': ('#4A3550', '#1A1222', '#A27FB0'),
  'office-cases': ('#33506F', '#0F1A2B', '#C9A35E'),
  'office-sessions': ('#2E5257', '#0E1D21', '#7FB5B0'),
  'office-tasks': ('#5A4630', '#1E160E', '#D6B06A'),
  'office-reports': ('#3A4A66', '#121A2A', '#8FA6CF'),
  'community-resources': ('#4B3B2A', '#17110B', '#D9B36C'),
  'community-news': ('#2D3F5E', '#0D1526', '#7E9CCB'),
  'community-platforms': ('#2E4A45', '#0D1A18', '#8CC2B5'),
  'community-jobs': ('#4F3347', '#1A0F18', '#C998B8'),
}

name = sys.argv[1]
top, bottom, glow = GROUNDS[name]
print(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
      f'{ground(top, bottom, glow)}<g transform="translate(0,0)">{MOTIFS[name]}</g></svg>')
