object FormMain: TFormMain
end
