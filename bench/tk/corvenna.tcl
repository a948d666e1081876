# The same main window in Tk 8.6, for comparison under the same X server:
# the menu bar, the controls at the design's geometry in pixels, the title
# font, the banner and the window icon from our PNG pictures, the scale
# switch and the calculation, and an information window on Alt+D.
#
#   wish8.6 corvenna.tcl PICTURE-DIRECTORY

set pictures [lindex $argv 0]
set metric 0

wm title . "Corvenna"
wm resizable . 0 0
wm iconphoto . [image create photo -file [file join $pictures pizza.png]]
. configure -width 249 -height 224 -background #2e6ca4

menu .menu -tearoff 0
.menu add command -label "Dislcaimer!" -underline 0 -command {showInfo "DISCLAIMER!"}
.menu add command -label "BMI Math" -underline 0 -command {showInfo "BMI Math!"}
.menu add command -label "About!" -underline 0 -command {showInfo "ABOUT!"}
. configure -menu .menu

proc caption {name text x y} {
    label $name -text $text -background #2e6ca4 -foreground white -borderwidth 0 -padx 0 -pady 0
    place $name -x $x -y $y
}
proc field {name x y width} {
    entry $name -width 0
    $name insert 0 "0"
    place $name -x $x -y $y -width $width -height 19
}

caption .title "Corvenna" 8 0
.title configure -font {Helvetica 13}
button .shift -text "Shift to metric scale" -command switchScale
place .shift -x 48 -y 32 -width 145 -height 25
caption .height "Height" 8 64
field .h1 48 64 57
caption .heightUnit "feet" 112 64
field .h2 144 64 49
caption .inches "inches" 200 64
caption .weight "Weight" 8 88
field .w1 48 88 57
caption .weightUnit "lbs" 112 88
field .w2 144 88 49
caption .ounces "oz" 200 88
caption .bmi "BMI:" 8 120
entry .result -width 0 -background #d8d8d8
.result insert 0 "Result:"
place .result -x 48 -y 120 -width 57 -height 19
button .calculate -text "Calculate!" -command calculate
place .calculate -x 120 -y 120 -width 73 -height 25
frame .line -height 2 -background #a0a0a0
place .line -x 0 -y 159 -width 248 -height 2
label .banner -image [image create photo -file [file join $pictures banner.png]] \
    -borderwidth 0 -background black
place .banner -x 4 -y 168 -width 240 -height 54
focus .h1
wm geometry . +[expr {([winfo screenwidth .] - 249) / 2}]+[expr {([winfo screenheight .] - 256) / 2}]

proc switchScale {} {
    global metric
    set metric [expr {!$metric}]
    if {$metric} {
        .shift configure -text "Shift to US Std. scale"
        .heightUnit configure -text "Centimeters"
        .weightUnit configure -text "kg"
        foreach w {.h2 .w2 .inches .ounces} { place forget $w }
    } else {
        .shift configure -text "Shift to metric scale"
        .heightUnit configure -text "feet"
        .weightUnit configure -text "lbs"
        place .h2 -x 144 -y 64 -width 49 -height 19
        place .w2 -x 144 -y 88 -width 49 -height 19
        place .inches -x 200 -y 64
        place .ounces -x 200 -y 88
    }
}

proc calculate {} {
    global metric
    set h1 [.h1 get]; set h2 [.h2 get]; set w1 [.w1 get]; set w2 [.w2 get]
    foreach value [expr {$metric ? [list $h1 $w1] : [list $h1 $h2 $w1 $w2]}] {
        if {![string is double -strict $value]} {
            tk_messageBox -title "Corvenna!" -icon info -message "You didnt enter a numerical value"
            return
        }
    }
    if {$metric} {
        set index [expr {double($w1) / (($h1 / 100.0) * ($h1 / 100.0))}]
    } else {
        set metres [expr {($h2 + $h1 * 12.0) * 2.54 / 100.0}]
        set index [expr {($w1 + $w2 / 16.0) * 0.4536 / ($metres * $metres)}]
    }
    .result delete 0 end
    .result insert 0 [format "%.2f" $index]
}

proc showInfo {caption} {
    if {[winfo exists .info]} { destroy .info }
    toplevel .info
    wm title .info $caption
    text .info.text -wrap word -yscrollcommand {.info.scroll set}
    scrollbar .info.scroll -command {.info.text yview}
    for {set i 0} {$i < 6} {incr i} {
        .info.text insert end "A line of text long enough to wrap at the width of the box,\
            so that the text box lays out several lines at once.\n\n"
    }
    place .info.text -x 0 -y 0 -width 296 -height 177
    place .info.scroll -x 296 -y 0 -width 17 -height 177
    button .info.ok -text "OK!" -command {destroy .info}
    place .info.ok -x 112 -y 184 -width 89 -height 25
    .info configure -width 314 -height 213
    focus .info.text
}
