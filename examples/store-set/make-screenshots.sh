#!/usr/bin/env bash
# Draws the example's stand-in app screenshots (flat shapes, a few KB each) with ImageMagick:
# examples/store-set/make-screenshots.sh. Real sets use real screenshots.
set -euo pipefail
cd "$(dirname "$0")"

draw() {  # language accent screen
    local language=$1 accent=$2 screen=$3 out="shots/$1/$3.png"
    mkdir -p "shots/$language"
    local shapes=(-fill '#F4F5F8' -draw 'rectangle 0,0 389,843'
                  -fill "$accent" -draw 'rectangle 0,0 389,120'
                  -fill '#FFFFFF' -draw 'roundrectangle 20,60 250,96 8,8')
    case $screen in
        01-home)
            for row in 0 1 2; do
                local y=$((150 + row * 220))
                shapes+=(-fill '#FFFFFF' -draw "roundrectangle 20,$y 369,$((y + 200)) 18,18"
                         -fill "$accent" -draw "roundrectangle 36,$((y + 16)) 353,$((y + 130)) 12,12"
                         -fill '#C9CCD6' -draw "roundrectangle 36,$((y + 146)) 260,$((y + 164)) 6,6")
            done ;;
        02-search)
            shapes+=(-fill '#FFFFFF' -draw 'roundrectangle 20,140 369,190 25,25')
            for cell in 0 1 2 3 4 5 6 7 8; do
                local x=$((20 + (cell % 3) * 120)) y=$((215 + (cell / 3) * 150))
                shapes+=(-fill "$accent" -draw "roundrectangle $x,$y $((x + 108)),$((y + 136)) 12,12")
            done ;;
        03-profile)
            shapes+=(-fill "$accent" -draw 'circle 195,230 195,170'
                     -fill '#C9CCD6' -draw 'roundrectangle 110,310 280,332 8,8')
            for row in 0 1 2 3 4; do
                local y=$((370 + row * 86))
                shapes+=(-fill '#FFFFFF' -draw "roundrectangle 20,$y 369,$((y + 70)) 14,14"
                         -fill "$accent" -draw "circle 56,$((y + 35)) 56,$((y + 19))")
            done ;;
    esac
    shapes+=(-fill '#FFFFFF' -draw 'rectangle 0,774 389,843'
             -fill "$accent" -draw 'circle 80,808 80,794' -fill '#C9CCD6'
             -draw 'circle 195,808 195,794' -draw 'circle 310,808 310,794')
    # Right-to-left apps are laid out mirrored.
    local mirror=()
    [ "$language" = ar ] && mirror=(-flop)
    convert -size 390x844 xc:white +antialias "${shapes[@]}" "${mirror[@]}" -colors 16 -strip \
        "PNG8:$out"
}

for screen in 01-home 02-search 03-profile; do
    draw en-US '#3A6FF7' "$screen"
    draw ar '#0E9F6E' "$screen"
    draw ja '#E8553D' "$screen"
done
